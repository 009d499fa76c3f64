// libFuzzer target for the number readings: each input, read as Latin-1 text, goes through the
// strict decimal reading with either separator, TryReadDecimal (also with its last character
// appended, as the key filter reads), the integer reading and the angle normalisation, and
// every answer is checked against a model written here from the rules themselves: its own
// syntax check, and the value of the digits formed step by step with glibc's correctly rounded
// strtold for the integer of all the digits and for each power of ten. Acceptance, the
// exception's class and every bit of every value must agree.
#include "../number_model.h"
#include "core/angles.h"
#include "core/decimal.h"
#include "core/exceptions.h"
#include "core/format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

[[noreturn]] void disagree(const std::string &text, const char *what)
{
    std::fprintf(stderr, "disagreement on '%s': %s\n", text.c_str(), what);
    std::abort();
}

std::u16string widen(const std::string &s)
{
    std::u16string out;
    for (unsigned char c : s)
        out += char16_t(c);
    return out;
}

std::string latin1ToUtf8(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Exactly the model's answer, bit for bit (a negative zero is not a zero).
void expect(const std::string &s, const model::Trying &model, bool overflow,
            const std::optional<double> &value, const char *what)
{
    if (overflow != model.overflow || value.has_value() != model.value.has_value())
        disagree(s, what);
    if (value && std::memcmp(&*value, &*model.value, sizeof(double)) != 0)
        disagree(s, what);
}

// The strict reading gives the extended value itself and raises the conversion error for a
// text the syntax rejects.
void checkStrictReading(const std::string &s, const std::u16string &text, char separator)
{
    DecimalSeparator = char16_t(separator);
    const auto value = model::readStrict(text, char16_t(separator));
    bool rejected = false;
    long double strict = 0;
    try {
        strict = readFloat(text);
    } catch (const EConvertError &e) {
        rejected = true;
        if (e.message() != "'" + latin1ToUtf8(s) + "' is not a valid floating point value")
            disagree(s, "the conversion error's message");
    }
    if (rejected != !value)
        disagree(s, "the strict reading's acceptance");
    if (!rejected && !(strict == *value && std::signbit(strict) == std::signbit(*value)))
        disagree(s, "the extended value");
    DecimalSeparator = u',';
}

void checkAngles(const std::string &s, const std::u16string &text)
{
    const auto integer = readInteger(text);
    const auto expected = model::readInteger(text);
    if (integer.has_value() != expected.has_value() || (integer && *integer != *expected))
        disagree(s, "the integer reading");

    for (const auto &[lower, upper] : {std::pair{-180, 180}, std::pair{0, 360}}) {
        std::optional<NormalisedAngle> angle;
        bool overflow = false;
        try {
            angle = normaliseAngle(text, lower, upper);
        } catch (const EOverflow &) {
            overflow = true;
        }
        if (expected) {
            const long long whole = model::normaliseWhole(*expected, lower, upper);
            if (!angle || angle->text != std::to_string(whole) || angle->whole != whole)
                disagree(s, "a whole angle's normalisation");
            continue;
        }
        const model::Trying read = model::tryReadDecimal(text);
        if (overflow != read.overflow)
            disagree(s, "the overflow when an angle is normalised");
        if (overflow)
            continue;
        // A decimal is written with printf's "%.1f"; a text that does not read is the angle 0.
        const double normalised = read.value ? model::normaliseFraction(*read.value, lower, upper)
                                             : double(model::normaliseWhole(0, lower, upper));
        char written[400];
        std::snprintf(written, sizeof written, read.value ? "%.1f" : "%.0f", normalised);
        const double whole = std::trunc(normalised);
        if (angle->text != written || angle->whole != int(whole))
            disagree(s, "a normalised angle");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 400)
        return 0;
    const std::string s(reinterpret_cast<const char *>(data), size);
    const std::u16string text = widen(s);
    checkStrictReading(s, text, ',');
    checkStrictReading(s, text, '.');

    // TryReadDecimal: comma first, then point; the separator is a comma afterwards.
    DecimalSeparator = u'.';
    bool overflow = false;
    std::optional<double> either;
    try {
        either = TryReadDecimal(text);
    } catch (const EOverflow &) {
        overflow = true;
    }
    expect(s, model::tryReadDecimal(text), overflow, either, "TryReadDecimal");
    if (!overflow && DecimalSeparator != u',')
        disagree(s, "TryReadDecimal leaves the separator at a point");

    // The key filter's reading of the text before its last character, with that one appended.
    if (!text.empty()) {
        DecimalSeparator = u'.';
        overflow = false;
        std::optional<double> appended;
        try {
            appended
                = TryReadDecimal(std::u16string_view(text).substr(0, text.size() - 1), text.back());
        } catch (const EOverflow &) {
            overflow = true;
        }
        expect(s, model::tryReadDecimal(text), overflow, appended,
               "TryReadDecimal with a character appended");
        if (!overflow && DecimalSeparator != u',')
            disagree(s, "TryReadDecimal with a character appended leaves the separator at a point");
    }

    checkAngles(s, text);
    return 0;
}
