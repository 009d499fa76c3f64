#pragma once

#include "core/exceptions.h"

#include <climits>
#include <cmath>

// A quantity rounded to a double as it is formed; an overflow or an invalid operation raises
// instead of passing on an infinity or a not-a-number.
inline double checked(long double value)
{
    const double rounded = static_cast<double>(value);
    if (std::isnan(rounded))
        throw EInvalidOp();
    if (std::isinf(rounded))
        throw EOverflow();
    return rounded;
}

// A double truncated toward zero to an int, with values beyond the int range clamped to its
// bounds and a not-a-number taken as 0 (a plain conversion would be undefined there).
inline int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}
