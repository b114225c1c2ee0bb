#include "engine/core/LuaSMManager.h"

namespace zov {

void LuaSMManager::Update(int32_t)
{
}

} // namespace zov
