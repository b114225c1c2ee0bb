// Floats that come from files, scripts and the console, converted to an
// integer type. A plain conversion of a value outside the type's range is
// undefined; here it gives the nearest value of the range, and NaN gives the
// caller's fallback.
#pragma once

#include <cmath>
#include <limits>

namespace plat {

template <class Int>
Int ClampToInt(double value, Int nanValue = 0)
{
    if (std::isnan(value))
        return nanValue;
    const double low = static_cast<double>(std::numeric_limits<Int>::min());
    const double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high) // for 64 bits the maximum rounds up to 2^63
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

} // namespace plat
