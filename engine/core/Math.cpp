#include "engine/core/Math.h"

#include <cmath>

namespace zov {

Math::Math()
{
    // Entry k is the angle (k - 32768) half turns / 32768, the angle taken in
    // single precision as the tables were always built.
    const float scale = 1.0f / 32768.0f;
    for (int k = 0; k < kTableSize; ++k) {
        const float x = static_cast<float>(k - 32768) * 3.1415927f * scale;
        mCos[k] = static_cast<float>(std::cos(static_cast<double>(x)));
        mSin[k] = static_cast<float>(std::sin(static_cast<double>(x)));
    }
}

} // namespace zov
