#include "core/decimal.h"

#include "core/exceptions.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

char16_t DecimalSeparator = u',';

namespace {

// 10^(2^i), each correctly rounded by the compiler.
constexpr long double powersOfTen[] = {1e1L,   1e2L,   1e4L,   1e8L,    1e16L,   1e32L,  1e64L,
                                       1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L};
constexpr int maxDecimalExponent = 4932; // 1e4933 is beyond the extended range
constexpr int significantDigits = 19; // 10^19 < 2^64: the mantissa stays exact
constexpr int exponentCap = 500;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// m × 10^exponent at extended precision; no value when it leaves the extended range.
std::optional<long double> scale(std::uint64_t m, std::int64_t exponent)
{
    if (m == 0)
        return 0.0L;
    if (exponent > maxDecimalExponent)
        return std::nullopt;
    long double value = static_cast<long double>(m);
    if (exponent < -(maxDecimalExponent + 2 * significantDigits))
        return 0.0L;
    const bool divide = exponent < 0;
    std::uint64_t rest = divide ? std::uint64_t(-exponent) : std::uint64_t(exponent);
    for (int i = 0; rest != 0; ++i, rest >>= 1) {
        if (rest & 1)
            value = divide ? value / powersOfTen[i] : value * powersOfTen[i];
    }
    if (std::isinf(value))
        return std::nullopt;
    if (value < LDBL_MIN)
        return 0.0L;
    return value;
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

std::optional<long double> parse(const Source &text, char16_t separator);

} // namespace

std::optional<long double> parseDecimal(std::u16string_view text, char16_t separator)
{
    return parse(Source{text}, separator);
}

namespace {

std::optional<long double> parse(const Source &text, char16_t separator)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    std::uint64_t m = 0;
    int taken = 0; // significant digits in m
    std::int64_t exponent = 0; // decimal exponent that m is to be scaled by
    bool mantissa = false; // a digit or the separator seen

    auto digit = [&](char16_t c, bool fraction) {
        mantissa = true;
        const unsigned d = unsigned(c - u'0');
        if (m == 0 && d == 0) {
            if (fraction)
                --exponent;
        } else if (taken < significantDigits) {
            m = m * 10 + d;
            ++taken;
            if (fraction)
                --exponent;
        } else if (!fraction) {
            ++exponent; // a digit beyond what m holds still counts for the magnitude
        }
    };

    while (i < n && isDigit(text[i]))
        digit(text[i++], false);
    if (i < n && text[i] == separator) {
        mantissa = true;
        ++i;
        while (i < n && isDigit(text[i]))
            digit(text[i++], true);
    }
    if (!mantissa)
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        int e = 0;
        while (i < n && isDigit(text[i]) && e < exponentCap)
            e = e * 10 + int(text[i++] - u'0');
        exponent += negativeExponent ? -e : e;
    }

    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    const auto value = scale(m, exponent);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<double> rounded(std::optional<long double> value)
{
    if (!value)
        return std::nullopt;
    const double result = static_cast<double>(*value);
    if (std::isinf(result))
        throw EOverflow();
    return result;
}

} // namespace

std::optional<double> tryReadFloat(std::u16string_view text)
{
    return rounded(parseDecimal(text, DecimalSeparator));
}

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
    DecimalSeparator = u',';
    auto value = rounded(parse(source, DecimalSeparator));
    if (!value) {
        DecimalSeparator = u'.';
        value = rounded(parse(source, DecimalSeparator));
    }
    DecimalSeparator = u',';
    return value;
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
