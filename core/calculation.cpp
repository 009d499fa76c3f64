#include "core/calculation.h"

#include "core/decimal.h"
#include "core/forces.h"
#include "core/format.h"

WebAngles readWebAngles(std::u16string_view entry, std::u16string_view exit)
{
    DecimalSeparator = u',';
    const double entryDegrees = TryReadDecimal(entry).value_or(0.0);
    const double exitDegrees = TryReadDecimal(exit).value_or(0.0);
    return {degreesToRadians(entryDegrees), degreesToRadians(exitDegrees)};
}

void calculateResults(WebAngles angles, std::u16string_view tensionText,
                      std::u16string_view weightText,
                      const std::function<void(Result, const std::string &)> &write)
{
    const auto [v, h] = webFactors(angles.entryRad, angles.exitRad);

    const auto factor = calibrationFactor(h);
    write(Result::CalibrationFactor, factor ? formatFixed(*factor, 2) : deadBandText);

    const long double tension = readFloat(tensionText);
    const double horizontal = horizontalForce(tension, h);
    write(Result::Horizontal, formatFixed(horizontal, 2));

    const long double weight = readFloat(weightText);
    const double vertical = verticalForce(tension, v, weight);
    write(Result::Vertical, formatFixed(vertical, 2));

    const double total = totalForce(vertical, horizontal);
    write(Result::Total, formatFixed(total, 2));

    write(Result::HorizontalPerSensor, formatFixed(perSensor(horizontal), 2));
    write(Result::VerticalPerSensor, formatFixed(perSensor(vertical), 2));
    write(Result::TotalPerSensor, formatFixed(perSensor(total), 2));
}
