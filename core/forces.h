#pragma once

#include <optional>

// The forces that a web under tension and the roller's weight put on a guide roller carried by
// two sensors. Angles in radians, counted counter-clockwise; the exit angle is a magnitude and
// is used negated. Each quantity is rounded to a double as it is formed and raises EOverflow
// when it leaves the double range.

// (2π × degrees) × (1/360), formed at extended precision.
double degreesToRadians(double degrees);

// Force per unit of web tension: v downward (the direction of the weight), h horizontal.
struct WebFactors
{
    double v;
    double h;
};
WebFactors webFactors(double entryRad, double exitRad);

// |1/h|, or no value inside the dead band -1/30 ≤ h ≤ 1/30 (where no division happens).
std::optional<double> calibrationFactor(double h);

double horizontalForce(long double tension, double h);
double verticalForce(long double tension, double v, long double weight);
double totalForce(double vertical, double horizontal);

// Each of the two sensors carries half.
double perSensor(double force);

// Text of the calibration factor for its result field.
extern const char *const deadBandText;
