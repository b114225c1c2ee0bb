/*
 * Picks an animated map's current frame from a time constant and the record's rate, and maps a
 * frame number to its cell in a grid filled row by row.
 */
#include "engine/media/AnimMap.h"

#include "engine/media/ShaderConsts.h"

#include <cmath>

namespace zov {

int GetAnimMapFrame(const Shader::MapRecord& record, const ShaderConsts* consts)
{
    if (record.frames <= 0 || !consts)
        return 0;
    ShaderConsts::FloatMap::const_iterator it = consts->mFloats.find(ShaderConsts::TimeName(record.param));
    if (it == consts->mFloats.end())
        return 0;
    // fps 10 at t 2.35 s gives 23.5, truncated to 23; with 8 frames that is frame 7.
    const float frame = static_cast<float>(record.fps) * it->second;
    // Beyond the int range the frame is meaningless: the first one.
    if (!(std::fabs(frame) < 2147483520.0f))
        return 0;
    return static_cast<int>(frame) % record.frames;
}

void GetAnimMapFrameRect(int frame, float fu, float fv, float& u0, float& v0, float& u1, float& v1)
{
    u0 = 0.0f;
    v0 = 0.0f;
    u1 = 1.0f;
    v1 = 1.0f;
    if (std::fabs(fu) <= 0.01f || std::fabs(fv) <= 0.01f)
        return;
    const int columns = static_cast<int>(1.0f / fu);
    const int rows = static_cast<int>(1.0f / fv);
    if (columns == 0 || rows == 0)
        return;
    // fu 0.25, fv 0.5: 4 columns, 2 rows; frame 6 lands at u 0.5, v 0.5.
    u0 = fu * static_cast<float>(frame % columns);
    v0 = fv * static_cast<float>((frame / columns) % rows);
    u1 = u0 + fu;
    v1 = v0 + fv;
}

} // namespace zov
