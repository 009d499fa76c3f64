#include "core/explanation.h"

#include "core/checked.h"

#include <cmath>

Pixel explanationPoint(double radians, double radius)
{
    return {truncToInt(std::cos(radians) * radius + 152),
            truncToInt(152 - std::sin(radians) * radius)};
}
