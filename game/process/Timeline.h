#pragma once

#include <cstdint>

// Time tests of the play screen's timelines. t is the time in the state
// after this frame's dt was added; all values are unsigned ticks.
namespace timeline {

// The first update in the state.
[[nodiscard]] inline bool IsFirstUpdate(uint32_t t, uint32_t dt)
{
    return t <= dt;
}

// The one update in which the time passes mark: t - dt <= mark < t.
[[nodiscard]] inline bool PassesMark(uint32_t t, uint32_t dt, uint32_t mark)
{
    const uint32_t before = t >= dt ? t - dt : 0;
    return before <= mark && mark < t;
}

// Every update once the time is past mark.
[[nodiscard]] inline bool IsPast(uint32_t t, uint32_t mark)
{
    return t > mark;
}

} // namespace timeline
