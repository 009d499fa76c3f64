#include "core/angles.h"

#include "core/checked.h"
#include "core/decimal.h"
#include "core/format.h"

#include <cmath>
#include <cstdint>

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::optional<int> readInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const std::u16string_view rest = text.substr(i);

    std::size_t digitsAt = 0;
    if (rest.starts_with(u"0x") || rest.starts_with(u"0X"))
        digitsAt = 2;
    else if (rest.starts_with(u"$") || rest.starts_with(u"x") || rest.starts_with(u"X"))
        digitsAt = 1;
    if (digitsAt != 0) {
        const std::u16string_view digits = rest.substr(digitsAt);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t pattern = 0;
        for (char16_t c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            pattern = pattern * 16 + unsigned(d);
            if (pattern > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<std::uint32_t>(pattern));
    }

    std::size_t j = 0;
    bool negative = false;
    if (j < rest.size() && (rest[j] == u'+' || rest[j] == u'-'))
        negative = rest[j++] == u'-';
    if (j == rest.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; j < rest.size(); ++j) {
        if (rest[j] < u'0' || rest[j] > u'9')
            return std::nullopt;
        value = value * 10 + (rest[j] - u'0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

int normaliseWhole(int n, int lower, int upper)
{
    std::int64_t v = n;
    if (v < lower)
        v += (lower - v + 359) / 360 * 360;
    if (v > upper)
        v -= (v - upper + 359) / 360 * 360;
    return static_cast<int>(v);
}

double normaliseFraction(double d, int lower, int upper)
{
    // fmod is exact, so the remainder equals what the stepping reaches wherever each of its
    // steps is exact. Stepping up from below lands in [lower, lower + 360), stepping down from
    // above in (upper - 360, upper]; a result of zero after any step is a positive zero.
    if (d < lower) {
        double r = std::fmod(d, 360.0);
        if (r == 0)
            r = 0.0;
        while (r < lower)
            r += 360;
        return r;
    }
    if (d > upper) {
        double r = std::fmod(d, 360.0);
        if (r == 0)
            r = 0.0;
        while (r > upper)
            r -= 360;
        while (r <= upper - 360)
            r += 360;
        return r;
    }
    return d;
}

NormalisedAngle normaliseAngle(std::u16string_view text, int lower, int upper)
{
    if (const auto n = readInteger(text)) {
        const int whole = normaliseWhole(*n, lower, upper);
        return {std::to_string(whole), whole};
    }
    if (const auto d = TryReadDecimal(text)) {
        const double value = normaliseFraction(*d, lower, upper);
        return {formatFixed(value, 1), truncToInt(value)};
    }
    return {"0", normaliseWhole(0, lower, upper)};
}

int snapPageMove(int proposed, int pageSize, bool towardsMax)
{
    if (proposed % pageSize == 0)
        return proposed;
    return towardsMax ? proposed / pageSize * pageSize : (proposed / pageSize + 1) * pageSize;
}

bool isLoadKeyAccepted(char32_t key)
{
    return (key >= U'0' && key <= U'9') || key == backspaceKey;
}

bool isAngleKeyAccepted(std::u16string_view text, char32_t key)
{
    if (key == backspaceKey)
        return true;
    // No character beyond the first 65536 is part of a number.
    return key <= 0xFFFF && TryReadDecimal(text, char16_t(key)).has_value();
}
