#include "core/roller.h"

#include <cmath>

// The operations and their order are those that the picture has always been drawn with, so the
// stored ends and the pixels they truncate to stay exactly reproducible.

WebLine entryWebLine(double entryRad)
{
    const double e = entryRad;
    const double p = -std::sin(e) * 100;
    const double q = std::cos(e) * 100;
    const double s = std::cos(e) * 200 + p;
    const double u = std::sin(e) * 200 + q;
    return {298 + p, 298 + s, 244 - q, 244 - u};
}

WebLine exitWebLine(double exitRad)
{
    const double x = -exitRad;
    const double p = -std::sin(x) * 100;
    const double q = std::cos(x) * 100;
    const double s = p - std::cos(x) * 200;
    const double u = q - std::sin(x) * 200;
    return {298 - p, 298 - s, 244 + q, 244 + u};
}
