#pragma once

// Geometry of the roller diagram, in pixels of its 598 × 544 picture (origin top-left, y down).
// The roller is a circle of radius 100 about (298, 244); each web line is 200 long and tangent
// to it, starting where it touches the roller.

struct RollerGeometry
{
    static constexpr int left = 198, top = 144, right = 398, bottom = 344;
    static constexpr int penWidth = 4;
};

// A web line as the main window keeps it: both x values first, then both y values, untruncated.
struct WebLine
{
    double x1, x2, y1, y2;
};

// Touches the roller at entryRad + 90° and runs in direction entryRad.
WebLine entryWebLine(double entryRad);
// Touches the roller at -exitRad - 90° and runs in direction -exitRad.
WebLine exitWebLine(double exitRad);
