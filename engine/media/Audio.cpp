#include "engine/media/Audio.h"

namespace zov {

Result Audio::Init()
{
    return ZOV_OK;
}

void Audio::Update(int32_t)
{
}

} // namespace zov
