#include "core/format.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// A double is m × 2^e with whole m below 2^53. For e < 0 and up to three decimals,
// m × 10^decimals fits 64 bits, so shifting it right by -e and rounding the bits shifted out
// half to even rounds the exact binary value: the digits of the general conversion, in whole
// numbers only and at a fraction of its cost.
constexpr std::uint64_t scales[] = {1, 10, 100, 1000};

bool formatSmall(double value, int decimals, std::string &out)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int(bits >> 52 & 0x7FF);
    if (decimals < 0 || decimals > 3 || biased >= 1075) // whole from 2^52 on, or not finite
        return false;
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
    const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t(1) << 52;
    const int shift = biased == 0 ? 1074 : 1075 - biased;

    const std::uint64_t product = m * scales[decimals];
    std::uint64_t units = 0;
    // From 64 on, the bits shifted out are below half of a unit: the value rounds to zero.
    if (shift < 64) {
        units = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0))
            ++units;
    }

    // Written straight into the string (short enough to live inside it): no copy.
    int digits = 1;
    for (std::uint64_t rest = units / 10; rest != 0; rest /= 10)
        ++digits;
    const int wholeDigits = digits > decimals ? digits - decimals : 1;
    const bool negative = (bits >> 63) != 0;
    out.assign(std::size_t((negative ? 1 : 0) + wholeDigits + (decimals > 0 ? decimals + 1 : 0)),
               '0');
    char *p = out.data() + out.size();
    for (int i = 0; i < decimals; ++i) {
        *--p = char('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    // The whole part; a zero is already in place when it is empty.
    for (; units != 0; units /= 10)
        *--p = char('0' + units % 10);
    if (negative)
        out.front() = '-';
    return true;
}

} // namespace

std::string formatFixed(double value, int decimals)
{
    std::string text;
    if (!formatSmall(value, decimals, text)) {
        // 309 integer digits for DBL_MAX, a sign, a point and the decimals
        char buffer[330 + 20];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                std::chars_format::fixed, decimals);
        if (error == std::errc())
            text.assign(buffer, end);
    }
    return text;
}
