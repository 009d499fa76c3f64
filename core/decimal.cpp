#include "core/decimal.h"

#include "core/exceptions.h"
#include "core/significand.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

char16_t DecimalSeparator = u',';

namespace {

// 10^(2^i), each correctly rounded by the compiler.
constexpr long double powersOfTen[] = {1e1L,   1e2L,   1e4L,   1e8L,    1e16L,   1e32L,  1e64L,
                                       1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
constexpr int exponentCap = 500;
// Extended values have binary exponents (of a significand in [0.5, 1)) from -16381 to 16384.
constexpr std::int64_t lowestExponent = -16381;
constexpr std::int64_t highestExponent = 16384;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The text as the parser reads it: a view, optionally with one more character after it, so
// that a key filter can test the text with the typed character without copying it.
struct Source
{
    std::u16string_view text;
    bool hasAppended = false;
    char16_t appended = 0;
    std::size_t size() const { return text.size() + (hasAppended ? 1 : 0); }
    char16_t operator[](std::size_t i) const { return i < text.size() ? text[i] : appended; }
};

// Where the digits before and after the separator stand in the text: [begin, end) each.
struct Digits
{
    std::size_t wholeBegin = 0, wholeEnd = 0, fractionBegin = 0, fractionEnd = 0;
};

// 10^(2^i) as a significand in [0.5, 1) and a binary exponent: the compiler's powers while they
// fit the extended range, each further one the square of the one before, rounded once.
struct Power
{
    long double significand;
    std::int64_t exponent;
};

// |n| is below the text's length plus 5000, so bits up to 2^47 serve any text in memory.
constexpr int powerCount = 48;

const Power &powerOfTen(int i)
{
    static const auto powers = [] {
        std::array<Power, powerCount> table{};
        for (int k = 0; k < powerCount; ++k) {
            int e = 0;
            if (k < int(std::size(powersOfTen))) {
                table[k].significand = std::frexp(powersOfTen[k], &e);
                table[k].exponent = e;
            } else {
                const Power &before = table[k - 1];
                table[k].significand = std::frexp(before.significand * before.significand, &e);
                table[k].exponent = 2 * before.exponent + e;
            }
        }
        return table;
    }();
    return powers[i];
}

// m × 10^n, where m = bits × 2^exponent, formed at extended precision by multiplying (n > 0) or
// dividing (n < 0) by 10^(2^i) for each set bit i of |n|, smallest first. The binary exponent
// is kept apart, so m and the steps may lie beyond the extended range; only the result must
// not: false above it, 0 below it.
bool scaleSignificand(const Significand &m, std::int64_t n, long double &value)
{
    long double f = std::ldexp(static_cast<long double>(m.bits), -64);
    std::int64_t e = m.exponent + 64;
    const bool divide = n < 0;
    for (auto rest = divide ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n); rest != 0;
         rest &= rest - 1) {
        const Power &power = powerOfTen(std::countr_zero(rest));
        f = divide ? f / power.significand : f * power.significand;
        e += divide ? -power.exponent : power.exponent;
        int k = 0;
        f = std::frexp(f, &k);
        e += k;
    }
    value = 0.0L;
    if (e > highestExponent)
        return false;
    if (e >= lowestExponent)
        value = std::ldexp(f, int(e));
    return true;
}

// The same for m below 2^64 within the extended range, in plain extended arithmetic: a step
// that leaves the range leaves it for good (the steps only grow, or only shrink), so the
// results agree.
bool scaleWhole(std::uint64_t m, std::int64_t n, long double &value)
{
    value = static_cast<long double>(m);
    const bool divide = n < 0;
    for (auto rest = divide ? std::uint64_t(0) - std::uint64_t(n) : std::uint64_t(n); rest != 0;
         rest &= rest - 1) {
        const long double power = powersOfTen[std::countr_zero(rest)];
        value = divide ? value / power : value * power;
    }
    if (std::isinf(value))
        return false;
    if (value < LDBL_MIN)
        value = 0.0L;
    return true;
}

// The value of the digits × 10^exponent; false when it lies beyond the extended range.
bool valueOf(const Source &text, const Digits &digits, std::int64_t exponent, long double &value)
{
    value = 0.0L;
    std::size_t first = digits.wholeBegin;
    while (first < digits.wholeEnd && text[first] == u'0')
        ++first;
    if (first == digits.wholeEnd) {
        first = digits.fractionBegin;
        while (first < digits.fractionEnd && text[first] == u'0')
            ++first;
        if (first == digits.fractionEnd)
            return true; // all zeros
    }
    const std::size_t fraction = digits.fractionEnd - digits.fractionBegin;
    const std::size_t count
        = first < digits.wholeEnd ? digits.wholeEnd - first + fraction : digits.fractionEnd - first;
    const std::int64_t n = exponent - std::int64_t(fraction);
    // The value lies in [10^(count + n - 1), 10^(count + n)); the extended range spans about
    // 3.4e-4932 to 1.2e4932, so far outside it the digits need not be read.
    const std::int64_t magnitude = std::int64_t(count) + n;
    if (magnitude - 1 >= 4933)
        return false;
    if (magnitude <= -4932)
        return true;

    auto forEachDigit = [&](auto &&take) {
        for (std::size_t i = first; i < digits.wholeEnd; ++i)
            take(text[i]);
        for (std::size_t i = std::max(first, digits.fractionBegin); i < digits.fractionEnd; ++i)
            take(text[i]);
    };
    if (count <= 19) {
        std::uint64_t m = 0;
        forEachDigit([&](char16_t c) { m = m * 10 + unsigned(c - u'0'); });
        return scaleWhole(m, n, value);
    }
    std::string all;
    all.reserve(count);
    forEachDigit([&](char16_t c) { all += char(c); });
    return scaleSignificand(roundToSignificand(all), n, value);
}

// With found given, a point is taken as well as the separator, and found tells which one
// the text held (0 for neither).
bool parse(const Source &text, char16_t separator, long double &value, char16_t *found = nullptr);

} // namespace

std::optional<long double> parseDecimal(std::u16string_view text, char16_t separator)
{
    long double value;
    if (!parse(Source{text}, separator, value))
        return std::nullopt;
    return value;
}

namespace {

bool parse(const Source &text, char16_t separator, long double &value, char16_t *found)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    Digits digits;
    digits.wholeBegin = i;
    while (i < n && isDigit(text[i]))
        ++i;
    digits.wholeEnd = digits.fractionBegin = digits.fractionEnd = i;
    bool mantissa = i > digits.wholeBegin; // a digit or the separator seen
    if (i < n && (text[i] == separator || (found && text[i] == u'.'))) {
        if (found)
            *found = text[i];
        mantissa = true;
        digits.fractionBegin = ++i;
        while (i < n && isDigit(text[i]))
            ++i;
        digits.fractionEnd = i;
    }
    if (!mantissa)
        return false;

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        int e = 0;
        while (i < n && isDigit(text[i]) && e < exponentCap)
            e = e * 10 + int(text[i++] - u'0');
        exponent = negativeExponent ? -e : e;
    }

    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return false;

    if (!valueOf(text, digits, exponent, value))
        return false;
    if (negative)
        value = -value;
    return true;
}

double rounded(long double value)
{
    const double result = static_cast<double>(value);
    if (std::isinf(result))
        throw EOverflow();
    return result;
}

} // namespace

long double readFloat(std::u16string_view text)
{
    const auto value = parseDecimal(text, DecimalSeparator);
    if (!value)
        throw EConvertError::invalidFloat(text);
    return *value;
}

namespace {

std::optional<double> tryBothSeparators(const Source &source)
{
    // One pass does both readings: the separator's place follows from blanks, sign and digits
    // alone, so a text fails the comma reading and passes the point reading exactly when a
    // point stands there and the rest reads. Anything else that fails one fails both.
    long double value;
    char16_t found = 0;
    if (!parse(source, u',', value, &found)) {
        DecimalSeparator = u',';
        return std::nullopt;
    }
    // An overflow leaves the separator that the overflowing reading used.
    DecimalSeparator = found == u'.' ? u'.' : u',';
    const double result = rounded(value);
    DecimalSeparator = u',';
    return result;
}

} // namespace

std::optional<double> TryReadDecimal(std::u16string_view text)
{
    return tryBothSeparators(Source{text});
}

std::optional<double> TryReadDecimal(std::u16string_view text, char16_t appended)
{
    return tryBothSeparators(Source{text, true, appended});
}
