#pragma once

#include <string>

// Fixed-point text of a double with the given number of decimals, as printf's "%.*f" writes it
// in the POSIX locale: the exact binary value rounded half-to-even, a point as decimal mark, a
// minus sign on every negative value (negative zero included). Never depends on a locale.
std::string formatFixed(double value, int decimals);
