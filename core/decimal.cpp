#include "core/decimal.h"

#include "core/exceptions.h"

#include <bit>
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

// m × 10^exponent at extended precision; false when it leaves the extended range. Values travel
// by reference rather than in optionals: copying an optional extended value through memory in
// pieces stalls the processor for longer than the whole reading takes.
bool scale(std::uint64_t m, std::int64_t exponent, long double &value)
{
    value = 0.0L;
    if (m == 0)
        return true;
    if (exponent > maxDecimalExponent)
        return false;
    if (exponent < -(maxDecimalExponent + 2 * significantDigits))
        return true;
    value = static_cast<long double>(m);
    const bool divide = exponent < 0;
    std::uint64_t rest = divide ? std::uint64_t(-exponent) : std::uint64_t(exponent);
    // The powers for the set bits of the exponent, smallest first; only those bits are visited.
    for (; rest != 0; rest &= rest - 1) {
        const long double power = powersOfTen[std::countr_zero(rest)];
        value = divide ? value / power : value * power;
    }
    if (std::isinf(value))
        return false;
    if (value < LDBL_MIN)
        value = 0.0L;
    return true;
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
    if (i < n && (text[i] == separator || (found && text[i] == u'.'))) {
        if (found)
            *found = text[i];
        mantissa = true;
        ++i;
        while (i < n && isDigit(text[i]))
            digit(text[i++], true);
    }
    if (!mantissa)
        return false;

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
        return false;

    if (!scale(m, exponent, value))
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

std::optional<double> tryReadFloat(std::u16string_view text)
{
    long double value;
    if (!parse(Source{text}, DecimalSeparator, value))
        return std::nullopt;
    return rounded(value);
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
