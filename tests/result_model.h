#pragma once

// A model of one calculation of the main window, written from the rules alone: the four input
// texts read by the number model, the forces and the factor, each result written as its field
// shows it, where a failing reading or an overflow ends the run, and the web lines drawn after
// a run that completes. Every suite that expects results takes them from here, in C++ or
// through the expected-results tool; nothing of the program's code is used.

#include "number_model.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// The result fields in the order the worked results list them.
enum ResultField {
    Vertical,
    Horizontal,
    Total,
    VerticalPerSensor,
    HorizontalPerSensor,
    TotalPerSensor,
    CalibrationFactor,
    resultFieldCount
};

inline constexpr const char *resultFieldNames[resultFieldCount]
    = {"eVertical", "eHorizontal", "eTotal", "eVerSens", "eHorSens", "eTotSens", "eCalFac"};

// How each field writes its value: printf's conversion in the POSIX locale.
inline constexpr const char *resultFormats[resultFieldCount]
    = {"%.2f", "%.2f", "%.2f", "%.2f", "%.2f", "%.2f", "%.2f"};

inline constexpr const char *deadBandText = "<0.5 or >30";

// printf in the POSIX locale, whatever locale the process has set.
inline std::string printed(const char *format, double value)
{
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t before = uselocale(posix);
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    uselocale(before);
    return text;
}

// (2π × degrees) × (1/360), 2π the double nearest it, the products at extended precision
// (which no double leaves).
inline double radians(double degrees)
{
    const long double twoPi = 6.283185307179586;
    return double(twoPi * degrees * (1.0L / 360));
}

// A web line as the window keeps it: both x values, then both y values, untruncated.
struct WebLine
{
    double x1, x2, y1, y2;
};

// Tangent to the roller of radius 100 about (298, 244) and 200 long: the entry line touches it
// at entry + 90° and runs towards the entry angle, the exit line at -exit - 90° and runs away
// from -exit.
inline WebLine entryLine(double entryRad)
{
    const double p = -std::sin(entryRad) * 100, q = std::cos(entryRad) * 100;
    const double s = std::cos(entryRad) * 200 + p, u = std::sin(entryRad) * 200 + q;
    return {298 + p, 298 + s, 244 - q, 244 - u};
}

inline WebLine exitLine(double exitRad)
{
    const double x = -exitRad;
    const double p = -std::sin(x) * 100, q = std::cos(x) * 100;
    const double s = p - std::cos(x) * 200, u = q - std::sin(x) * 200;
    return {298 - p, 298 - s, 244 + q, 244 + u};
}

// What one run leaves: the fields it wrote (those after a failure keep their old texts), the
// values behind them, the message of the error that ended it, and the web lines it drew.
struct Run
{
    std::optional<std::string> text[resultFieldCount];
    std::optional<double> value[resultFieldCount]; // the factor has none in the dead band
    std::u16string failure; // the error's message; empty for a run that completed
    std::optional<WebLine> lines[2]; // entry and exit, drawn only by a run that completed
};

inline Run recalculate(std::u16string_view entryText, std::u16string_view exitText,
                       std::u16string_view tensionText, std::u16string_view weightText)
{
    Run run;
    struct Ended
    {
    };
    const auto fail = [&](std::u16string message) {
        run.failure = std::move(message);
        throw Ended{};
    };
    const auto checked = [&](long double v) {
        const double d = double(v);
        if (std::isinf(d))
            fail(u"Floating point overflow");
        return d;
    };
    const auto angle = [&](std::u16string_view text) {
        const Trying read = tryReadDecimal(text);
        if (read.overflow)
            fail(u"Floating point overflow");
        return read.value.value_or(0.0);
    };
    const auto load = [&](std::u16string_view text) {
        const auto read = readStrict(text, u',');
        if (!read)
            fail(u"'" + std::u16string(text) + u"' is not a valid floating point value");
        return *read;
    };
    const auto write = [&](ResultField field, double value) {
        run.value[field] = value;
        run.text[field] = printed(resultFormats[field], value);
    };
    try {
        const double entry = angle(entryText);
        const double exit = angle(exitText);
        const double entryRad = radians(entry);
        const double exitRad = radians(exit);
        const double v = -std::sin(entryRad) - std::sin(-exitRad);
        const double h = std::cos(-exitRad) + std::cos(entryRad);
        if (h > 1.0 / 30 || h < -1.0 / 30)
            write(CalibrationFactor, std::fabs(checked(1.0L / h)));
        else
            run.text[CalibrationFactor] = deadBandText;
        const long double tension = load(tensionText);
        const double H = checked(tension * h);
        write(Horizontal, H);
        const long double weight = load(weightText);
        const double V = checked(checked(tension * v) + weight);
        write(Vertical, V);
        const double T
            = std::sqrt(checked(static_cast<long double>(V) * V + static_cast<long double>(H) * H));
        write(Total, T);
        write(HorizontalPerSensor, H * 0.5);
        write(VerticalPerSensor, V * 0.5);
        write(TotalPerSensor, T * 0.5);
        run.lines[0] = entryLine(entryRad);
        run.lines[1] = exitLine(exitRad);
    } catch (const Ended &) {
    }
    return run;
}

} // namespace model
