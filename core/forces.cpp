#include "core/forces.h"

#include "core/checked.h"

#include <cmath>

namespace {
constexpr long double twoPi = 6.283185307179586; // the double 2π
constexpr long double oneOver360 = 1.0L / 360.0L; // at extended precision
constexpr double deadBand = 0.03333333333333333; // the double nearest 1/30
} // namespace

const char *const deadBandText = "<0.5 or >30";

double degreesToRadians(double degrees)
{
    return checked((twoPi * degrees) * oneOver360);
}

WebFactors webFactors(double entryRad, double exitRad)
{
    return {checked(-std::sin(entryRad) - std::sin(-exitRad)),
            checked(std::cos(-exitRad) + std::cos(entryRad))};
}

std::optional<double> calibrationFactor(double h)
{
    if (h > deadBand || h < -deadBand)
        return std::fabs(checked(1.0L / h));
    return std::nullopt;
}

double horizontalForce(long double tension, double h)
{
    return checked(tension * h);
}

double verticalForce(long double tension, double v, long double weight)
{
    return checked(checked(tension * v) + weight);
}

double totalForce(double vertical, double horizontal)
{
    const double sumOfSquares = checked(static_cast<long double>(vertical) * vertical
                                        + static_cast<long double>(horizontal) * horizontal);
    return checked(std::sqrt(sumOfSquares));
}

double perSensor(double force)
{
    return force * 0.5;
}
