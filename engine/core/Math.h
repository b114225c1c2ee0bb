#pragma once

#include "engine/core/Singleton.h"

#include <cstdint>

namespace zov {

// The cosine and sine of every integer angle (1/65536 turn). An angle reads
// entry (a + 32768) mod 65536, so only its low 16 bits count and 32768 and
// -32768 are the same half turn. Built on first use, read-only afterwards.
class Math : public Singleton<Math> {
public:
    static constexpr int kTableSize = 65536;

    Math();

    float Cos(int32_t angle) const { return mCos[Index(angle)]; }
    float Sin(int32_t angle) const { return mSin[Index(angle)]; }

    static uint32_t Index(int32_t angle) { return (static_cast<uint32_t>(angle) + 32768u) & 0xFFFFu; }

private:
    float mCos[kTableSize];
    float mSin[kTableSize];
};

} // namespace zov
