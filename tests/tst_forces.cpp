/*
 * Checks the force calculations four ways: against a table of worked results, against a second
 * evaluation in long double, at the edges of the dead band and at the limits of double. For the
 * table-driven tests, Qt Test runs the function ending in _data first, then calls its namesake
 * once per row, so QFETCH names and types must match the added columns. Results are compared
 * mainly as two-decimal text, which makes the rounding part of what is tested.
 */
#include "tst_forces.h"

#include "core/exceptions.h"
#include "core/forces.h"
#include "worked_results.h"

#include <QTest>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The C library's "%.2f", as the rules name it (Qt's own asprintf rounds a tie up and drops the
// sign of a negative zero).
QString twoDecimals(double value)
{
    // Room for the longest finite value: a sign, 309 digits, the point, two decimals and the
    // terminator come to 314 characters.
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return QString::fromLatin1(text);
}

} // namespace

void tst_Forces::workedResults_data()
{
    QTest::addColumn<double>("entry");
    QTest::addColumn<double>("exit");
    QTest::addColumn<double>("tension");
    QTest::addColumn<double>("weight");
    // vertical, horizontal, total, the three halves, factor
    QTest::addColumn<QStringList>("results");

    // The inputs as typed, a comma or a point as decimal mark, read here by the standard library.
    const auto number = [](std::string text) {
        // from_chars accepts only a point, whatever the locale, so "12,5" must become "12.5"
        // first. Text it can't parse leaves value at 0.
        std::replace(text.begin(), text.end(), ',', '.');
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (const worked::Row &row : worked::rows) {
        QStringList results;
        for (const char *result : row.results)
            results << QString::fromLatin1(result);
        // Values must be streamed in the order the columns were added, and with exactly their
        // types.
        QTest::newRow(row.name) << number(row.entry) << number(row.exit) << number(row.tension)
                                << number(row.weight) << results;
    }
}

void tst_Forces::workedResults()
{
    QFETCH(double, entry);
    QFETCH(double, exit);
    QFETCH(double, tension);
    QFETCH(double, weight);
    QFETCH(QStringList, results);

    const WebFactors f = webFactors(degreesToRadians(entry), degreesToRadians(exit));
    const auto factor = calibrationFactor(f.h);
    const double horizontal = horizontalForce(tension, f.h);
    const double vertical = verticalForce(tension, f.v, weight);
    const double total = totalForce(vertical, horizontal);
    // Same order as the results column. The halves come from the unrounded forces, not from the
    // printed ones, and an empty factor means the dead band.
    const QStringList got{twoDecimals(vertical),
                          twoDecimals(horizontal),
                          twoDecimals(total),
                          twoDecimals(perSensor(vertical)),
                          twoDecimals(perSensor(horizontal)),
                          twoDecimals(perSensor(total)),
                          factor ? twoDecimals(*factor) : QString::fromLatin1(deadBandText)};
    QCOMPARE(got, results);
}

// h = cos E + cos X and v = sin X - sin E, with the angles in degrees turned into radians by
// 2π/360: worked out here in long double over the whole circle, every 7.5 degrees.
void tst_Forces::factorsAgreeWithThePlainForm()
{
    const long double pi = 3.141592653589793238462643383279502884L;
    // Both counters are in half degrees, so that whole numbers give exact steps: 15 stands for 7.5
    // degrees. Entry runs from -180 to 180 degrees, exit from -180 to 360.
    for (int e = -360; e <= 360; e += 15) {
        for (int x = -360; x <= 720; x += 15) {
            const long double entry = e / 2.0L, exit = x / 2.0L;
            const double entryRad = degreesToRadians(double(entry));
            const double exitRad = degreesToRadians(double(exit));
            QVERIFY2(
                std::fabs(entryRad - double(entry * pi / 180)) <= 1e-15 * (1 + std::fabs(entryRad)),
                qPrintable(u"entry %1 degrees is %2 radians"_s.arg(double(entry)).arg(entryRad)));
            const WebFactors f = webFactors(entryRad, exitRad);
            // Starts from the already rounded radians, so the conversion error checked above does
            // not count against webFactors.
            const long double h = std::cos(static_cast<long double>(entryRad))
                + std::cos(static_cast<long double>(exitRad));
            const long double v = std::sin(static_cast<long double>(exitRad))
                - std::sin(static_cast<long double>(entryRad));
            const auto where = u"entry %1, exit %2"_s.arg(double(entry)).arg(double(exit));
            // The bound is absolute because h and v can come close to zero, where a relative one
            // would be too strict: entry 0 and exit 180 give an h of about 0.
            QVERIFY2(std::fabs(f.h - double(h)) <= 1e-15, qPrintable(where + u": h"_s));
            QVERIFY2(std::fabs(f.v - double(v)) <= 1e-15, qPrintable(where + u": v"_s));
        }
    }
}

void tst_Forces::deadBandEnds_data()
{
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("factor");
    const double end = 1.0 / 30; // the double nearest 1/30
    QTest::newRow("upper end, in the band") << end << u"<0.5 or >30"_s;
    QTest::newRow("lower end, in the band") << -end << u"<0.5 or >30"_s;
    // nextafter gives the adjacent double, so the band's edge is tested with no gap. The factor
    // there is just under 30 and still prints as 30.00.
    QTest::newRow("just above the upper end") << std::nextafter(end, 1.0) << u"30.00"_s;
    QTest::newRow("just below the lower end") << std::nextafter(-end, -1.0) << u"30.00"_s;
    QTest::newRow("no horizontal force") << 0.0 << u"<0.5 or >30"_s;
    QTest::newRow("negative zero") << -0.0 << u"<0.5 or >30"_s;
    QTest::newRow("half wrap") << 2.0 << u"0.50"_s;
    QTest::newRow("negative, its magnitude") << -1.0 << u"1.00"_s;
}

// The dead band's ends belong to it; outside it the factor is |1/h|.
void tst_Forces::deadBandEnds()
{
    QFETCH(double, h);
    QFETCH(QString, factor);
    const auto value = calibrationFactor(h);
    QCOMPARE(value ? twoDecimals(*value) : QString::fromLatin1(deadBandText), factor);
}

void tst_Forces::outsideTheDoubleRange_data()
{
    // Each row stores a call, not its result, so an exception is thrown inside the test and not
    // while the table is being built.
    QTest::addColumn<std::function<double()>>("form");
    QTest::addColumn<bool>("overflows");
    // Needs a long double with a wider exponent range than double, whose largest value is about
    // 1.8e308.
    const long double huge = 1e400L; // a tension or weight as read, at extended precision
    QTest::newRow("a horizontal force beyond the range")
        << std::function<double()>([=] { return horizontalForce(huge, 0.5); }) << true;
    // Narrowing the tension to double before multiplying would give infinity times 0, which is not
    // a number and fails the finite check.
    QTest::newRow("a tension beyond the range in the dead band's middle")
        << std::function<double()>([=] { return horizontalForce(huge, 0.0); }) << false;
    QTest::newRow("a vertical force from the weight")
        << std::function<double()>([=] { return verticalForce(100, 0.5, 1e309L); }) << true;
    QTest::newRow("a vertical force from the tension")
        << std::function<double()>([=] { return verticalForce(huge, 1.0, 0); }) << true;
    // The squares add up to 2e308, past the range, though the root would be only about 1.4e154.
    // With 9e153 the sum is 1.62e308 and fits.
    QTest::newRow("a sum of squares rounded beyond the range before its root")
        << std::function<double()>([] { return totalForce(1e154, 1e154); }) << true;
    QTest::newRow("the largest total within the range")
        << std::function<double()>([] { return totalForce(9e153, 9e153); }) << false;
    QTest::newRow("the largest angle, at extended precision on the way")
        << std::function<double()>([] { return degreesToRadians(DBL_MAX); }) << false;
}

void tst_Forces::outsideTheDoubleRange()
{
    QFETCH(std::function<double()>, form);
    QFETCH(bool, overflows);
    QString caught;
    double value = 0;
    try {
        // If this throws, value keeps its 0 and the finite check passes; that check matters for
        // rows that return normally.
        value = form();
    } catch (const EOverflow &e) {
        caught = QString::fromStdString(e.message());
    }
    QCOMPARE(caught, overflows ? u"Floating point overflow"_s : QString());
    QVERIFY(std::isfinite(value));
}

// Creates no application object, which on Unix would adopt the user's locale and could change the
// decimal mark snprintf prints.
QTEST_APPLESS_MAIN(tst_Forces)
