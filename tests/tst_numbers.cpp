#include "core/angles.h"
#include "core/decimal.h"
#include "core/exceptions.h"
#include "core/format.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

QVariant parsed(const QString &text, char16_t separator)
{
    const auto value = parseDecimal(view(text), separator);
    return value ? QVariant(double(*value)) : QVariant();
}

const QVariant rejected;

} // namespace

class tst_Numbers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DecimalSeparator = u','; }

    void reading_data();
    void reading();
    void rangeAndExponent_data();
    void rangeAndExponent();
    void nearestDouble_data();
    void nearestDouble();
    void overflow();
    void strictReadingError_data();
    void strictReadingError();
    void separatorAfterTryReadDecimal();
    void writing_data();
    void writing();
    void writingMatchesPrintf();
    void hugeAnglesUseTheExactRemainder_data();
    void hugeAnglesUseTheExactRemainder();
};

void tst_Numbers::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("withComma");
    QTest::addColumn<QVariant>("withPoint");
    QTest::addColumn<QVariant>("tryReadDecimal");

    QTest::newRow("comma as separator")
        << u"12,5"_s << QVariant(12.5) << rejected << QVariant(12.5);
    QTest::newRow("point as separator")
        << u"12.5"_s << rejected << QVariant(12.5) << QVariant(12.5);
    QTest::newRow("blanks around") << u" 7 "_s << QVariant(7.0) << QVariant(7.0) << QVariant(7.0);
    QTest::newRow("plus sign and exponent")
        << u"+3e2"_s << QVariant(300.0) << QVariant(300.0) << QVariant(300.0);
    QTest::newRow("exponent without digits")
        << u"1e"_s << QVariant(1.0) << QVariant(1.0) << QVariant(1.0);
    QTest::newRow("comma alone reads as zero")
        << u","_s << QVariant(0.0) << rejected << QVariant(0.0);
    QTest::newRow("point alone reads as zero")
        << u"."_s << rejected << QVariant(0.0) << QVariant(0.0);
    QTest::newRow("sign and fraction only")
        << u"-,5"_s << QVariant(-0.5) << rejected << QVariant(-0.5);
    QTest::newRow("empty") << u""_s << rejected << rejected << rejected;
    QTest::newRow("blanks only") << u"   "_s << rejected << rejected << rejected;
    QTest::newRow("minus sign alone") << u"-"_s << rejected << rejected << rejected;
    QTest::newRow("blank after the sign") << u"- 5"_s << rejected << rejected << rejected;
    QTest::newRow("point grouping") << u"1,000.5"_s << rejected << rejected << rejected;
    QTest::newRow("comma grouping") << u"1.000,5"_s << rejected << rejected << rejected;
    QTest::newRow("tab is no blank") << u"\t7"_s << rejected << rejected << rejected;
    QTest::newRow("blank before exponent") << u"1 e5"_s << rejected << rejected << rejected;
    QTest::newRow("second separator") << u"1,,5"_s << rejected << rejected << rejected;
    QTest::newRow("exponent sign without digits")
        << u"2e-"_s << QVariant(2.0) << QVariant(2.0) << QVariant(2.0);
    QTest::newRow("Arabic-Indic digit") << u"\u0661"_s << rejected << rejected << rejected;
    QTest::newRow("fullwidth digit") << u"\uFF11"_s << rejected << rejected << rejected;
}

void tst_Numbers::reading()
{
    QFETCH(QString, text);
    QFETCH(QVariant, withComma);
    QFETCH(QVariant, withPoint);
    QFETCH(QVariant, tryReadDecimal);

    QCOMPARE(parsed(text, u','), withComma);
    QCOMPARE(parsed(text, u'.'), withPoint);
    const auto value = TryReadDecimal(view(text));
    QCOMPARE(value ? QVariant(*value) : QVariant(), tryReadDecimal);
}

void tst_Numbers::rangeAndExponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<long double>("value");

    QTest::newRow("exponent digits stop at 500") << u"1e5000"_s << false << 0.0L;
    QTest::newRow("leading zeros keep the exponent below 500") << u"1e0000400"_s << true << 1e400L;
    QTest::newRow("exponent of exactly 500") << u"1e500"_s << true << 1e500L;
    QTest::newRow("largest exponent below the cap") << u"1e4999"_s << false << 0.0L;
    QTest::newRow("beyond the extended range") << u"2e4932"_s << false << 0.0L;
    QTest::newRow("inside the extended range") << u"1e4931"_s << true << 1e4931L;
    QTest::newRow("too small for extended becomes zero") << u"1e-4999"_s << true << 0.0L;
    QTest::newRow("negative exponent digits stop at 500") << u"1e-5000"_s << false << 0.0L;
    QTest::newRow("many digits still count for the magnitude")
        << u"123456789012345678901234567890"_s << true << 123456789012345678901234567890.0L;
    QTest::newRow("zeros after the separator")
        << u"0,000000000000000000000000000025"_s << true << 2.5e-29L;
    QTest::newRow("long fraction beyond what is kept")
        << u"1,00000000000000000000000000001"_s << true << 1.0L;
    QTest::newRow("zero with a huge exponent") << u"0e4999"_s << true << 0.0L;
}

void tst_Numbers::rangeAndExponent()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(long double, value);

    const auto result = parseDecimal(view(text), u',');
    QCOMPARE(result.has_value(), accepted);
    if (accepted) {
        const long double tolerance = std::fabs(value) * 1e-17L;
        QVERIFY2(std::fabs(*result - value) <= tolerance,
                 qPrintable(QString::number(double(*result))));
    }
}

void tst_Numbers::nearestDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("one tenth") << u"0.1"_s << 0.1;
    QTest::newRow("three tenths") << u"0,3"_s << 0.3;
    QTest::newRow("several decimals") << u"123.456"_s << 123.456;
    QTest::newRow("negative exponent") << u"1e-5"_s << 1e-5;
    QTest::newRow("mantissa and exponent") << u"2,5e10"_s << 2.5e10;
    QTest::newRow("near the largest double")
        << u"1.7976931348623157e308"_s << 1.7976931348623157e308;
    QTest::newRow("smallest normal double")
        << u"2.2250738585072014e-308"_s << 2.2250738585072014e-308;
}

void tst_Numbers::nearestDouble()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const auto value = TryReadDecimal(view(text));
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

void tst_Numbers::overflow()
{
    // The trying reading raises instead of failing when the double range is left...
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"1e400"));
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"-1e309"));
    try {
        TryReadDecimal(u"1e400");
    } catch (const EOverflow &e) {
        QCOMPARE(e.message(), std::string("Floating point overflow"));
    }
    // An overflow in the point reading leaves the point in place.
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"1.5e400"));
    QCOMPARE(DecimalSeparator, u'.');
    // ...but a value beyond the extended range is only rejected.
    QVERIFY(!TryReadDecimal(u"1e4999"));
    // The strict reading keeps the extended value.
    DecimalSeparator = u',';
    QCOMPARE(double(readFloat(u"1e400") / 1e399L), 10.0);
}

void tst_Numbers::strictReadingError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("point where a comma is wanted")
        << u"100.5"_s << u"'100.5' is not a valid floating point value"_s;
    QTest::newRow("empty") << u""_s << u"'' is not a valid floating point value"_s;
    QTest::newRow("blanks kept in the message")
        << u" x "_s << u"' x ' is not a valid floating point value"_s;
    QTest::newRow("text beyond Latin-1")
        << u"1€"_s << u"'1€' is not a valid floating point value"_s;
}

void tst_Numbers::strictReadingError()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    DecimalSeparator = u',';
    try {
        readFloat(view(text));
        QFAIL("no exception");
    } catch (const EConvertError &e) {
        QCOMPARE(QString::fromStdString(e.message()), message);
    }
}

void tst_Numbers::separatorAfterTryReadDecimal()
{
    for (const char16_t *text : {u"1.5", u"1,5", u"x", u""}) {
        DecimalSeparator = u'.';
        TryReadDecimal(text);
        QCOMPARE(DecimalSeparator, u',');
    }
}

void tst_Numbers::writing_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    QTest::newRow("exact half goes down to even") << 50.125 << 2 << u"50.12"_s;
    QTest::newRow("exact half goes up to even") << 50.375 << 2 << u"50.38"_s;
    QTest::newRow("negative zero keeps its sign") << -0.0 << 2 << u"-0.00"_s;
    QTest::newRow("negative value rounding to zero") << -0.001 << 2 << u"-0.00"_s;
    QTest::newRow("large value without grouping") << 1e16 << 2 << u"10000000000000000.00"_s;
    QTest::newRow("magnitude below one") << 0.5 << 2 << u"0.50"_s;
    QTest::newRow("one decimal") << 359.5 << 1 << u"359.5"_s;
    QTest::newRow("one decimal rounds the binary value") << 10.96 << 1 << u"11.0"_s;
    QTest::newRow("largest double")
        << 1.7976931348623157e308 << 2
        << u"179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.00"_s;
}

void tst_Numbers::writing()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(formatFixed(value, decimals)), text);
}

// The short way for few decimals must write what printf writes in the C locale, ties and
// negative zero included, for values of every magnitude.
void tst_Numbers::writingMatchesPrintf()
{
    std::mt19937_64 random(20261216);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.25,
                                  -0.75,
                                  0.125,
                                  2.5,
                                  3.5,
                                  0x1p-1074,
                                  -0x1p-1022,
                                  922337203685477580.7,
                                  922337203685477.5807,
                                  9223372036854775807.0,
                                  0x1p63,
                                  0x1p64,
                                  std::nextafter(0x1p63, 0.0),
                                  1.7976931348623157e308};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::bit_cast<double>(random())); // every magnitude
        // Halves of the last printed unit: exact ties when the denominator is a power of two.
        values.push_back(double(std::int64_t(random() % 2000000) - 1000000) / 8.0 + 0.0625);
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 80)));
    }
    for (double value : values) {
        if (!std::isfinite(value))
            continue;
        for (int decimals = 0; decimals <= 6; ++decimals) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            const std::string text = formatFixed(value, decimals);
            if (text != expected)
                QFAIL(qPrintable(u"%1 with %2 decimals: %3, printf %4"_s.arg(
                    QString::number(value, 'g', 17), QString::number(decimals),
                    QString::fromStdString(text), QString::fromLatin1(expected))));
        }
    }
}

void tst_Numbers::hugeAnglesUseTheExactRemainder_data()
{
    QTest::addColumn<double>("angle");
    QTest::newRow("2^53") << 9007199254740992.0;
    QTest::newRow("2^53 + 2") << 9007199254740994.0;
    QTest::newRow("-7e18") << -7e18;
    QTest::newRow("1e20") << 1e20;
    QTest::newRow("-2^60") << -1152921504606846976.0;
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("1.7e308") << 1.7e308;
    QTest::newRow("largest double") << 1.7976931348623157e308;
    QTest::newRow("negative largest double") << -1.7976931348623157e308;
    // Every binary exponent from 2^53 on, with a one-bit, a full and a mixed significand.
    for (int k = 53; k <= 1023; ++k) {
        QTest::addRow("2^%d", k) << std::ldexp(1.0, k);
        QTest::addRow("full significand, 2^%d", k) << -std::ldexp(0x1.fffffffffffffp0, k);
        QTest::addRow("mixed significand, 2^%d", k) << std::ldexp(0x1.3a5c96f0e2d71p0, k);
    }
}

// Above 2^53 the remainder is computed without fmod; it must be the one fmod gives.
void tst_Numbers::hugeAnglesUseTheExactRemainder()
{
    QFETCH(double, angle);
    for (const auto &[lower, upper] : {std::pair{-180, 180}, std::pair{0, 360}}) {
        double expected = std::fmod(angle, 360.0);
        if (expected == 0)
            expected = 0.0;
        while (expected < lower)
            expected += 360;
        while (expected > upper)
            expected -= 360;
        if (angle > upper)
            while (expected <= upper - 360)
                expected += 360;
        QCOMPARE(normaliseFraction(angle, lower, upper), expected);
    }
}

QTEST_APPLESS_MAIN(tst_Numbers)
#include "tst_numbers.moc"
