#pragma once

#include <functional>
#include <string>
#include <string_view>

// One run of the main window's calculation over its input texts, as far as it gets: the angles
// first, then each result's text in the order the run forms it, so that a tension or weight
// that does not read (EConvertError) or a force beyond the double range (EOverflow) ends the run
// with the results before it already handed on.

// The entry angle and the exit angle's magnitude in radians; an unreadable text counts as 0.
struct WebAngles
{
    double entryRad;
    double exitRad;
};
WebAngles readWebAngles(std::u16string_view entry, std::u16string_view exit);

enum class Result {
    CalibrationFactor,
    Horizontal,
    Vertical,
    Total,
    HorizontalPerSensor,
    VerticalPerSensor,
    TotalPerSensor
};

// Forms the results from the angles and the tension and weight texts and hands each one's text,
// as its field shows it, to write.
void calculateResults(WebAngles angles, std::u16string_view tension, std::u16string_view weight,
                      const std::function<void(Result, const std::string &)> &write);
