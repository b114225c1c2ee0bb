/*
 * Maps a state's elapsed time t to how closed the gates stand or how opaque the caption is, and
 * keeps no state between calls.
 */
#include "game/process/GateFractions.h"

namespace {

// The field gates move for a second.
constexpr uint32_t kFieldGateTime = 10000;

} // namespace

namespace gates {

float FieldGates(EGameProcessState state, uint32_t t, bool& shown)
{
    shown = true;
    // The assemble-image intro holds the gates closed. The level intro opens them from 1 to 0 over
    // kFieldGateTime. Stage complete closes them from 0 to 1 and then holds them closed.
    switch (state) {
    case EGPS_ASSEMBLE_IMAGE_INTRO: return 1.0f;
    case EGPS_LEVEL_INTRO:
        if (t < kFieldGateTime)
            return 1.0f - static_cast<float>(t) * 0.0001f;
        break;
    case EGPS_STAGE_COMPLETE: return t < kFieldGateTime ? static_cast<float>(t) * 0.0001f : 1.0f;
    default: break;
    }
    shown = false;
    return 0.0f;
}

float BigGatesClosing(uint32_t t)
{
    const float u = static_cast<float>(t) / 20000.0f;
    // Not 4/3: the gates stop a breath short of closed at three quarters.
    const float v = u <= 0.75f ? u * 1.3333f : 1.0f;
    // This is an ease-out: t = 7500 gives u 0.375, v 0.5 and 0.75 closed.
    return 1.0f - (1.0f - v) * (1.0f - v);
}

float BigGatesOpening(uint32_t t)
{
    const float u = 2.0f - static_cast<float>(t) / 20000.0f;
    const float v = u >= 0.25f ? (u - 0.25f) * 1.3333f : 0.0f;
    return 1.0f - (1.0f - v) * (1.0f - v);
}

float CaptionAlpha(uint32_t t)
{
    // Rises to 1 at t = 15000, holds until 18000 and fades to 0 at 30000.
    const float a = static_cast<float>(t) / 30000.0f;
    if (a < 0.5f)
        return 2.0f * a;
    if (a <= 0.6f)
        return 1.0f;
    return 2.5f * (1.0f - a);
}

} // namespace gates
