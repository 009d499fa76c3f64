#include "core/format.h"

#include <charconv>
#include <system_error>

std::string formatFixed(double value, int decimals)
{
    // to_chars writes as printf does in the "C" locale, whatever the process's locale is.
    // 309 integer digits for DBL_MAX, a sign, a point and the decimals
    char buffer[330 + 20];
    const auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}
