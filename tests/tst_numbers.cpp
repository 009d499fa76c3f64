/*
 * Tests for reading decimal text into long double and double, and for writing doubles with a fixed
 * number of decimals. Functions ending in _data fill a table, and Qt Test then runs the function
 * of the same stem once per row, which fetches the columns by name. Expected values come from
 * literals, from digit strings built by the helpers below, or from strtold and snprintf. The tests
 * share the global DecimalSeparator, which some of them change, so it is put back after each run.
 */
#include "tst_numbers.h"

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

// The view borrows the string's buffer, so s must outlive every use of the result. A temporary
// passed in lasts until the end of the full expression.
std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

// An empty result becomes an invalid QVariant, so a rejected text and a number can be compared in
// one column. The extended value is narrowed to double here, so only texts within the double range
// suit it.
QVariant parsed(const QString &text, char16_t separator)
{
    const auto value = parseDecimal(view(text), separator);
    return value ? QVariant(double(*value)) : QVariant();
}

const QVariant rejected;

// Decimal digits of (base + add) × 2^k, worked out digit by digit.
std::string timesPowerOfTwo(unsigned long long base, int k, int add = 0)
{
    std::string digits = std::to_string(base);
    for (int i = 0; i < k; ++i) {
        // Doubling runs from the last digit to the first. "75" gives 10, so 0 with carry 1, then 7
        // × 2 + 1 = 15, so 5 with carry 1, and the leftover carry makes "150".
        int carry = 0;
        for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
            const int v = (*d - '0') * 2 + carry;
            *d = char('0' + v % 10);
            carry = v / 10;
        }
        // The new leading digit is added only after the inner loop, because inserting into the
        // string invalidates its iterators.
        if (carry)
            digits.insert(digits.begin(), char('0' + carry));
    }
    // add is -1, 0 or 1; the numbers end in an even digit, so no carry or borrow goes far.
    digits.back() = char(digits.back() + add);
    // With add of -1 the last digit must not be 0, or the result would no longer be a digit. For k
    // above 0 that happens only if base is a multiple of 5, which 2^54 - 1 is not.
    return digits;
}

// 2^64 + j, the 65-bit integers whose rounding to 64 bits is an exact tie for odd j.
std::string tie(unsigned j, int k, int add = 0)
{
    // 2^64 does not fit in unsigned long long, so (2^64 + j) is split into (2^64 - 1) + (j + 1)
    // and each part is scaled by 2^k on its own.
    std::string digits = timesPowerOfTwo(18446744073709551615ull, k); // (2^64 - 1) × 2^k
    std::string extra = timesPowerOfTwo(1 + j, k); // (j + 1) × 2^k
    // Sum of the two digit strings.
    std::string sum;
    int carry = 0;
    // Digits are taken from the right, with 0 standing in where the shorter string has run out.
    // The test on carry adds one more round when the sum is longer than both strings, as in 99 +
    // 1.
    for (std::size_t i = 0; i < std::max(digits.size(), extra.size()) || carry; ++i) {
        const int a = i < digits.size() ? digits[digits.size() - 1 - i] - '0' : 0;
        const int b = i < extra.size() ? extra[extra.size() - 1 - i] - '0' : 0;
        sum.insert(sum.begin(), char('0' + (a + b + carry) % 10));
        carry = (a + b + carry) / 10;
    }
    sum.back() = char(sum.back() + add);
    return sum;
}

} // namespace

// Qt Test calls the slot of this name after each test run, also when a check failed and returned
// early, so a changed separator does not reach the next row.
void tst_Numbers::cleanup()
{
    DecimalSeparator = u',';
}

// The first two expectations fix one separator each, while the third lets TryReadDecimal accept
// either. In each row the third therefore holds a number exactly when one of the first two does.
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
    // An exponent mark with no digits after it is accepted and ignored, and so is one followed
    // only by a sign, as in "2e-" below.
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
    // A text holding both separators fails under either reading: whichever one is not the decimal
    // separator is a stray character, so grouped thousands are never accepted.
    QTest::newRow("point grouping") << u"1,000.5"_s << rejected << rejected << rejected;
    QTest::newRow("comma grouping") << u"1.000,5"_s << rejected << rejected << rejected;
    QTest::newRow("tab is no blank") << u"\t7"_s << rejected << rejected << rejected;
    QTest::newRow("blank before exponent") << u"1 e5"_s << rejected << rejected << rejected;
    QTest::newRow("second separator") << u"1,,5"_s << rejected << rejected << rejected;
    QTest::newRow("exponent sign without digits")
        << u"2e-"_s << QVariant(2.0) << QVariant(2.0) << QVariant(2.0);
    // Only ASCII digits count. This character and the fullwidth one below are digits in Unicode,
    // so a Unicode-aware digit test in the parser would break these rows.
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

// The accepted column decides whether value is looked at; in rejected rows the 0.0L is not
// compared.
void tst_Numbers::rangeAndExponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<long double>("value");

    // The rows fit a parser that takes another exponent digit only while the exponent so far is
    // below 500. In "1e5000" it stops after 500 and the last 0 is left over, so the text is
    // rejected.
    QTest::newRow("exponent digits stop at 500") << u"1e5000"_s << false << 0.0L;
    QTest::newRow("leading zeros keep the exponent below 500") << u"1e0000400"_s << true << 1e400L;
    QTest::newRow("exponent of exactly 500") << u"1e500"_s << true << 1e500L;
    // 499 is still below 500, so the last 9 is taken and the exponent is 4999. This text is
    // refused for its size, not for its form.
    QTest::newRow("largest exponent below the cap") << u"1e4999"_s << false << 0.0L;
    // The largest 80-bit extended value is about 1.19e4932, so this lies just outside and the next
    // row inside.
    QTest::newRow("beyond the extended range") << u"2e4932"_s << false << 0.0L;
    QTest::newRow("inside the extended range") << u"1e4931"_s << true << 1e4931L;
    QTest::newRow("too small for extended becomes zero") << u"1e-4999"_s << true << 0.0L;
    // Size cannot be the reason for this rejection, since 1e-4999 above is accepted as zero. The
    // leftover exponent digit is.
    QTest::newRow("negative exponent digits stop at 500") << u"1e-5000"_s << false << 0.0L;
    QTest::newRow("many digits still count for the magnitude")
        << u"123456789012345678901234567890"_s << true << 123456789012345678901234567890.0L;
    QTest::newRow("zeros after the separator")
        << u"0,000000000000000000000000000025"_s << true << 2.5e-29L;
    QTest::newRow("a long fraction") << u"1,00000000000000000000000000001"_s << true << 1.0L;
    // The range check must concern the value and not the exponent alone: zero stays zero under any
    // power of ten.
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
        // The 64-bit significand has a relative step of about 1e-19, so this allows roughly a
        // hundred units in the last place. For an expected zero the tolerance is zero and the
        // result must be exactly zero.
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
    // On failure QVERIFY returns from the function, so the empty optional is not dereferenced
    // below.
    QVERIFY(value);
    QCOMPARE(QVariant(*value), QVariant(expected)); // exact, unlike QCOMPARE on doubles
}

void tst_Numbers::overflow()
{
    // The trying reading raises instead of failing when the double range is left...
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"1e400"));
    // The largest double is about 1.8e308, so this passes the limit on the negative side.
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"-1e309"));
    try {
        TryReadDecimal(u"1e400");
    } catch (const EOverflow &e) {
        QCOMPARE(e.message(), std::string("Floating point overflow"));
    }
    // An overflow in the point reading leaves the point in place.
    QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(u"1.5e400"));
    // "1.5e400" is used because the comma reading rejects it for its point. Only the point reading
    // can then overflow, while "1e400" would already overflow with the comma.
    QCOMPARE(DecimalSeparator, u'.');
    // ...but a value beyond the extended range is only rejected.
    QVERIFY(!TryReadDecimal(u"1e4999"));
    // The strict reading keeps the extended value.
    DecimalSeparator = u',';
    // 1e400 fits long double but not double, so the division comes first and only the quotient,
    // about 10, is narrowed.
    QCOMPARE(double(readFloat(u"1e400") / 1e399L), 10.0);
}

void tst_Numbers::everyDigitCounts_data()
{
    QTest::addColumn<QString>("text");
    // A whole number is m itself, rounded once to the 64-bit significand, half to even: glibc's
    // strtold rounds the same text correctly.
    QTest::newRow("tie at 2^70, down to even") << QString::fromStdString(tie(1, 70));
    // Above 2^64 the 64-bit significand moves in steps of 2. 2^64 + 1 lies between significands
    // 2^63 and 2^63 + 1 and goes down to the even one; 2^64 + 3 lies between 2^63 + 1 and 2^63 + 2
    // and goes up. Scaling by 2^k changes nothing in this.
    QTest::newRow("tie at 2^70, up to even") << QString::fromStdString(tie(3, 70));
    QTest::newRow("just above a tie") << QString::fromStdString(tie(1, 70, 1));
    // Taking 1 from the last digit must turn the result from up to down, so a parser that ignores
    // the final digits of a long text fails here.
    QTest::newRow("just below a tie") << QString::fromStdString(tie(3, 70, -1));
    QTest::newRow("tie in 320 digits") << QString::fromStdString(tie(1, 1000));
    QTest::newRow("above a tie in 320 digits") << QString::fromStdString(tie(1, 1000, 1));
    QTest::newRow("below a tie in 320 digits") << QString::fromStdString(tie(3, 1000, -1));
    QTest::newRow("tie in 4800 digits") << QString::fromStdString(tie(5, 15900));
    QTest::newRow("above a tie in 4800 digits") << QString::fromStdString(tie(5, 15900, 1));
    QTest::newRow("4000 nines") << QString(4000, u'9');
    QTest::newRow("digits 20 to 38 decide") << u"18446744073709551617000000000000000001"_s;
    QTest::newRow("a one after many zeros") << u"1"_s + QString(400, u'0') + u"1"_s;
}

void tst_Numbers::everyDigitCounts()
{
    QFETCH(QString, text);
    // These texts are whole numbers without a separator, so strtold reads them alike whatever
    // decimal point the locale uses.
    const long double expected = std::strtold(text.toLatin1().constData(), nullptr);
    const auto value = parseDecimal(view(text), u',');
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

// In the first row doubles are 64 apart and 482542255905544352 is halfway between two of them. The
// fraction .0609 survives in the extended value as .0625, which tips the result up to ...384.
void tst_Numbers::doubleFromLongDigitStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // no value: the overflow error

    // Cutting this at 19 digits makes an exact tie and rounds it one unit low.
    QTest::newRow("31 digits") << u"482542255905544352.0609510886730"_s
                               << QVariant(482542255905544384.0);
    // 2^1024 - 2^970 is halfway between the largest double and 2^1024, which is beyond.
    QTest::newRow("just below 2^1024 - 2^970")
        << QString::fromStdString(timesPowerOfTwo((1ull << 54) - 1, 970, -1)) << QVariant();
    // (2^53 - 1) × 2^971 has all 53 significand bits set at the highest exponent. The next row
    // adds 1, far less than the half step of 2^970, so it must round back to the same double.
    QTest::newRow("largest double in full")
        << QString::fromStdString(timesPowerOfTwo((1ull << 53) - 1, 971))
        << QVariant(1.7976931348623157e308);
    QTest::newRow("a hair above the largest double")
        << QString::fromStdString(timesPowerOfTwo((1ull << 53) - 1, 971, 1))
        << QVariant(1.7976931348623157e308);
    // The fraction has 300 + 29 = 329 digits, so the value is the 29-digit number times 10^(305 -
    // 329) = 10^-24, which is 12345.678...
    QTest::newRow("long fraction, long run of zeros") << u"0,"_s + QString(300, u'0')
            + u"12345678901234567890123456789e305"_s << QVariant(12345.678901234567890123456789);
}

void tst_Numbers::doubleFromLongDigitStrings()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    if (expected.isNull()) {
        QVERIFY_THROWS_EXCEPTION(EOverflow, TryReadDecimal(view(text)));
        // The reading below would throw again outside the macro, so the overflow rows end here.
        return;
    }
    const auto value = TryReadDecimal(view(text));
    QCOMPARE(value ? QVariant(*value) : QVariant(), expected); // exact, unlike QCOMPARE on doubles
}

void tst_Numbers::megabyteTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // no value: the text does not read
    const QString mega(1 << 20, u'0');
    QTest::newRow("zeros, then a one") << mega + u"1"_s << QVariant(1.0);
    QTest::newRow("blanks, then 45") << QString(1 << 20, u' ') + u"45"_s << QVariant(45.0);
    QTest::newRow("exponent with a megabyte of zeros") << u"1e"_s + mega + u"5"_s << QVariant(1e5);
    // The 5 stands at decimal place 1048577, which leaves about 5e-1048077 after the exponent.
    // That is far below the extended range and reads as zero.
    QTest::newRow("too small after a megabyte of zeros")
        << u"0,"_s + mega + u"5e500"_s << QVariant(0.0);
    QTest::newRow("a megabyte of fraction digits")
        << u"3,"_s + QString(1 << 20, u'3') << QVariant(3.3333333333333335);
    // About 1.1e1048575 is beyond even the extended range, so the text is rejected without the
    // overflow exception.
    QTest::newRow("a megabyte of digits before the separator")
        << QString(1 << 20, u'1') + u","_s << QVariant();
    QTest::newRow("a stray letter at the end") << mega + u"x"_s << QVariant();
}

void tst_Numbers::megabyteTexts()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const auto value = TryReadDecimal(view(text));
    QCOMPARE(value ? QVariant(*value) : QVariant(), expected);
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
        // fromStdString decodes UTF-8, so the row with the euro sign also demands that the message
        // is encoded in UTF-8.
        QCOMPARE(QString::fromStdString(e.message()), message);
    }
}

void tst_Numbers::separatorAfterTryReadDecimal()
{
    // One text for each separator, one that is no number and an empty one: the comma must be back
    // after success and failure alike. Starting from the point keeps a comma left from the
    // previous round from passing the check.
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

    // 50.125 and 50.375 are sums of powers of two and so exact in binary, which makes them true
    // ties at two decimals. Most decimal fractions are not.
    QTest::newRow("exact half goes down to even") << 50.125 << 2 << u"50.12"_s;
    QTest::newRow("exact half goes up to even") << 50.375 << 2 << u"50.38"_s;
    QTest::newRow("negative zero keeps its sign") << -0.0 << 2 << u"-0.00"_s;
    QTest::newRow("negative value rounding to zero") << -0.001 << 2 << u"-0.00"_s;
    QTest::newRow("large value without grouping") << 1e16 << 2 << u"10000000000000000.00"_s;
    QTest::newRow("magnitude below one") << 0.5 << 2 << u"0.50"_s;
    QTest::newRow("one decimal") << 359.5 << 1 << u"359.5"_s;
    // The rounding carries through the point into the whole part: 10.96 becomes 11.0.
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
    // The fixed seed makes each run use the same values, so a failure can be repeated.
    std::mt19937_64 random(20261216);
    // Besides both zeros, small ties and the ends of the double range, the list has values around
    // 2^63, some only after scaling: 922337203685477580.7 × 10 and 922337203685477.5807 × 10^4 are
    // both about 2^63 - 1, the signed 64-bit limit.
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
    // The second value of each round is (2n + 1) / 16, whose fourth and last decimal is 5. It is
    // thus an exact tie at three decimals: 0.0625 must print as 0.062.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::bit_cast<double>(random())); // every magnitude
        // Halves of the last printed unit: exact ties when the denominator is a power of two.
        values.push_back(double(std::int64_t(random() % 2000000) - 1000000) / 8.0 + 0.0625);
        // Shifting right by 11 leaves 53 bits, which a double holds exactly, and the scaling then
        // spreads the values from just under 2^53 down to small fractions.
        values.push_back(std::ldexp(double(random() >> 11), -int(random() % 80)));
    }
    for (double value : values) {
        // Random bit patterns include infinities and NaNs, which are left out of the comparison.
        if (!std::isfinite(value))
            continue;
        for (int decimals = 0; decimals <= 6; ++decimals) {
            // The longest text is a sign, 309 digits, a point and 6 decimals, 317 characters and
            // the terminator, so snprintf does not cut it.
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

// This main creates no application object. On Unix, QCoreApplication would take the locale from
// the environment, and snprintf could then write a comma where the comparison needs a point.
QTEST_APPLESS_MAIN(tst_Numbers)
