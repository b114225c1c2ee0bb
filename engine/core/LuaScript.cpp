#include "engine/core/LuaScript.h"

namespace zov {

Result LuaScript::Init()
{
    return 0;
}

void LuaScript::Shutdown()
{
}

} // namespace zov
