#include "engine/media/Audio.h"

namespace zov {

Result Audio::Init()
{
    return 0;
}

void Audio::Update(int32_t)
{
}

} // namespace zov
