#pragma once

// Geometry of the two angle explanation diagrams (305 × 305 pictures): axes through the
// centre (152, 152), the example angle as a lime arc of radius 100 and an arrow of length 140.

struct Pixel
{
    int x, y;
};

constexpr double entryExampleAngle = 0.7853981633974483; // +45°
constexpr double exitExampleAngle = -2.356194490192345; // -135°

// The point at an angle and distance from the centre, truncated to a pixel.
Pixel explanationPoint(double radians, double radius);
