/*
 * Checks the functions for angle and load entry by calling them directly with tables of inputs and
 * expected results. Qt Test runs a slot ending in _data first, then its partner once per row,
 * where QFETCH takes the row's values by column name. The column types and the order of the
 * streamed values must therefore match what the partner fetches. No state passes between tests.
 * The overflow test has no table, because it expects an exception rather than a returned value.
 */
#include "tst_angles.h"

#include "core/angles.h"
#include "core/exceptions.h"

#include <QTest>
#include <QVariant>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

// Gives the type to Qt's meta-type system, through which addColumn and QFETCH identify a column's
// type. It has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Copies exactly size() code units, so it does not depend on a terminator. Callers write ::text
// because QFETCH declares a local variable of the same name that hides this function.
std::u16string text(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

} // namespace

void tst_Angles::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("value");
    // A typed empty optional, since a streamed value must have the column's exact type; a bare
    // std::nullopt has another.
    const std::optional<int> none;
    QTest::newRow("digits") << u"45"_s << std::optional(45);
    QTest::newRow("signs") << u"-7"_s << std::optional(-7);
    QTest::newRow("a plus sign") << u"+7"_s << std::optional(7);
    QTest::newRow("leading spaces") << u"  12"_s << std::optional(12);
    QTest::newRow("a trailing space") << u"12 "_s << none;
    QTest::newRow("empty") << u""_s << none;
    QTest::newRow("a sign alone") << u"-"_s << none;
    // 2147483648 does not fit an int, so writing the lowest value as one literal would make a
    // wider type and std::optional would no longer deduce optional<int>.
    QTest::newRow("the lowest") << u"-2147483648"_s << std::optional(-2147483647 - 1);
    QTest::newRow("the highest") << u"2147483647"_s << std::optional(2147483647);
    QTest::newRow("one past the highest") << u"2147483648"_s << none;
    QTest::newRow("dollar hexadecimal") << u"$2D"_s << std::optional(45);
    QTest::newRow("0x hexadecimal") << u"0x2d"_s << std::optional(45);
    QTest::newRow("x hexadecimal") << u"X2D"_s << std::optional(45);
    // Hexadecimal may fill all 32 bits and is then taken as a signed pattern, so eight Fs give -1,
    // while a decimal stops at 2147483647.
    QTest::newRow("a 32-bit pattern") << u"$FFFFFFFF"_s << std::optional(-1);
    QTest::newRow("more than 32 bits") << u"$100000000"_s << none;
    QTest::newRow("a sign before hexadecimal") << u"-$2D"_s << none;
    QTest::newRow("hexadecimal without digits") << u"0x"_s << none;
    QTest::newRow("a decimal point") << u"12.0"_s << none;
}

void tst_Angles::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, value);
    QCOMPARE(readInteger(::text(text)), value);
}

void tst_Angles::normalisedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("entry"); // bounds -180..180, else 0..360
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("whole");
    QTest::newRow("entry in its bounds") << u"30"_s << true << u"30"_s << 30;
    QTest::newRow("entry above") << u"350"_s << true << u"-10"_s << -10;
    QTest::newRow("entry at its upper bound") << u"180"_s << true << u"180"_s << 180;
    QTest::newRow("entry below its lower bound") << u"-181"_s << true << u"179"_s << 179;
    QTest::newRow("exit below") << u"-90"_s << false << u"270"_s << 270;
    // Both bounds are inclusive: 360 stays 360 and does not wrap to 0.
    QTest::newRow("exit at 360") << u"360"_s << false << u"360"_s << 360;
    QTest::newRow("exit many turns up") << u"7210"_s << false << u"10"_s << 10;
    QTest::newRow("a fraction with a comma") << u"12,5"_s << true << u"12.5"_s << 12;
    // 190.25 - 360 = -169.75. The text rounds to one decimal, -169.8, while the whole part drops
    // the fraction towards zero, -169, so it cannot be had by rounding the text.
    QTest::newRow("a fraction above") << u"190.25"_s << true << u"-169.8"_s << -169;
    QTest::newRow("a leading space") << u" 45"_s << false << u"45"_s << 45;
    // The trailing space keeps this from being read as a whole number (see wholeNumbers_data),
    // which is why the text gains a decimal while a leading space leaves it as 45.
    QTest::newRow("a trailing space") << u"45 "_s << false << u"45.0"_s << 45;
    QTest::newRow("hexadecimal") << u"$2D"_s << false << u"45"_s << 45;
    // Unreadable and empty texts give 0 instead of an error.
    QTest::newRow("unreadable") << u"1 2"_s << true << u"0"_s << 0;
    QTest::newRow("empty") << u""_s << false << u"0"_s << 0;
}

void tst_Angles::normalisedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, entry);
    QFETCH(QString, shown);
    QFETCH(int, whole);
    const NormalisedAngle angle
        = entry ? normaliseAngle(::text(text), -180, 180) : normaliseAngle(::text(text), 0, 360);
    QCOMPARE(QString::fromStdString(angle.text), shown);
    QCOMPARE(angle.whole, whole);
}

void tst_Angles::hugeAnglesUseTheExactRemainder_data()
{
    QTest::addColumn<double>("angle");
    // From 2^53 on, neighbouring doubles are at least 2 apart. At 1e20 the gap is 16384, so
    // subtracting a single 360 would round back to the same number and stepping turn by turn would
    // never arrive.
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
        // ldexp changes only the exponent, so the significand stays exact, and at k = 1023 this is
        // the negative largest double, still finite. The minus sign sends these rows through the
        // test's branch for angles below the bounds.
        QTest::addRow("full significand, 2^%d", k) << -std::ldexp(0x1.fffffffffffffp0, k);
        QTest::addRow("mixed significand, 2^%d", k) << std::ldexp(0x1.3a5c96f0e2d71p0, k);
    }
}

// The normalised angle lies within the bounds, on the side that the stepping reaches (from
// above in (upper - 360, upper], from below in [lower, lower + 360)), and differs from the
// angle by a whole number of turns: both leave the same remainder on division by 360, which
// fmod gives exactly.
void tst_Angles::hugeAnglesUseTheExactRemainder()
{
    QFETCH(double, angle);
    // fmod keeps the sign of its first argument, so negative remainders are moved up a turn to
    // make equal directions compare equal. For example, -2^60 leaves -136, which becomes 224; its
    // normalised forms, -136 in -180..180 and 224 in 0..360, both give 224 too.
    const auto turnRemainder = [](double x) {
        const double r = std::fmod(x, 360.0);
        return r < 0 ? r + 360 : r;
    };
    for (const auto &[lower, upper] : {std::pair{-180, 180}, std::pair{0, 360}}) {
        const double normalised = normaliseFraction(angle, lower, upper);
        if (angle > upper)
            QVERIFY2(normalised > upper - 360 && normalised <= upper,
                     qPrintable(QString::number(normalised)));
        else
            QVERIFY2(normalised >= lower && normalised < lower + 360,
                     qPrintable(QString::number(normalised)));
        // Given plain doubles, QCOMPARE would allow a small relative difference.
        QCOMPARE(QVariant(turnRemainder(normalised)), QVariant(turnRemainder(angle))); // exactly
    }
}

void tst_Angles::pageMoves_data()
{
    QTest::addColumn<int>("proposed"); // the position a page of 15 proposes
    QTest::addColumn<bool>("towardsMax");
    QTest::addColumn<int>("snapped");
    // 187 + 15 = 202 goes back down to 195, and 187 - 15 = 172 goes back up to 180: the snap is to
    // a multiple of 15 on the side the move came from, so a page never moves further than 15. A
    // proposal already on a multiple stays put.
    QTest::newRow("from 187 towards Max") << 187 + 15 << true << 195;
    QTest::newRow("from 187 towards Min") << 187 - 15 << false << 180;
    QTest::newRow("from 180 towards Max") << 180 + 15 << true << 195;
    QTest::newRow("from 180 towards Min") << 180 - 15 << false << 165;
    // The proposal arrives already clamped: 5 - 15 = -10 has become 0.
    QTest::newRow("from 5 towards Min, clamped") << 0 << false << 0;
    QTest::newRow("from 350 towards Max, clamped") << 360 << true << 360;
    QTest::newRow("from 345 towards Max") << 360 << true << 360;
}

void tst_Angles::pageMoves()
{
    QFETCH(int, proposed);
    QFETCH(bool, towardsMax);
    QFETCH(int, snapped);
    QCOMPARE(snapPageMove(proposed, 15, towardsMax), snapped);
}

void tst_Angles::loadKeys_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<bool>("accepted");
    for (char32_t digit = U'0'; digit <= U'9'; ++digit)
        QTest::newRow(qPrintable(u"digit "_s + QChar(char16_t(digit)))) << uint(digit) << true;
    QTest::newRow("backspace") << uint(8) << true;
    QTest::newRow("minus") << uint(U'-') << false;
    QTest::newRow("point") << uint(U'.') << false;
    QTest::newRow("comma") << uint(U',') << false;
    // This row and the next are the direct neighbours of the digits in the character table, and
    // catch a range check that is off by one.
    QTest::newRow("one before '0'") << uint(U'/') << false;
    QTest::newRow("one after '9'") << uint(U':') << false;
    QTest::newRow("superscript two") << uint(0xB2) << false;
    // Unicode counts this as a decimal digit, so a check by character class would let it in; only
    // '0' to '9' may pass.
    QTest::newRow("Arabic-Indic digit one") << uint(0x661) << false;
    QTest::newRow("Ctrl+V") << uint(22) << false;
    QTest::newRow("Enter") << uint(13) << false;
}

void tst_Angles::loadKeys()
{
    QFETCH(uint, key);
    QFETCH(bool, accepted);
    QCOMPARE(isLoadKeyAccepted(char32_t(key)), accepted);
}

void tst_Angles::angleKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a digit") << u"1"_s << uint(U'2') << true;
    // The filter must let through texts that are not yet numbers, such as a lone point or "1e", or
    // the number could not be typed key by key.
    QTest::newRow("a point into an empty field") << u""_s << uint(U'.') << true;
    QTest::newRow("a comma into an empty field") << u""_s << uint(U',') << true;
    QTest::newRow("a space into an empty field") << u""_s << uint(U' ') << false;
    QTest::newRow("an e into an empty field") << u""_s << uint(U'e') << false;
    QTest::newRow("an e after a digit") << u"1"_s << uint(U'e') << true;
    QTest::newRow("a space after a digit") << u"1"_s << uint(U' ') << true;
    // A minus is refused here even though readInteger accepts "-7"; as a key it passes after an
    // exponent mark.
    QTest::newRow("minus at the start") << u""_s << uint(U'-') << false;
    QTest::newRow("minus after an exponent mark") << u"1e"_s << uint(U'-') << true;
    QTest::newRow("a second point") << u"1.5"_s << uint(U'.') << false;
    // Backspace passes without regard to the text, so a field holding something unreadable can
    // still be emptied.
    QTest::newRow("backspace, whatever the text") << u"x"_s << uint(8) << true;
    QTest::newRow("Enter") << u"1"_s << uint(13) << false;
    QTest::newRow("a letter") << u"1"_s << uint(U'a') << false;
}

void tst_Angles::angleKeys()
{
    QFETCH(QString, text);
    QFETCH(uint, key);
    QFETCH(bool, accepted);
    QCOMPARE(isAngleKeyAccepted(::text(text), char32_t(key)), accepted);
}

// Typing 1e400: the last digit makes a number beyond the double range, which is an error of its
// own, not a rejected key.
void tst_Angles::angleKeyBeyondTheDoubleRange()
{
    QString caught;
    try {
        // If nothing is thrown, caught stays empty and the comparison below fails.
        isAngleKeyAccepted(u"1e40", U'0');
    } catch (const EOverflow &e) {
        caught = QString::fromStdString(e.message());
    }
    QCOMPARE(caught, u"Floating point overflow"_s);
    // 1e300 is still within the double range, which ends near 1.8e308, so a third exponent digit
    // alone does not cause the error.
    QVERIFY(isAngleKeyAccepted(u"1e30", U'0'));
}

QTEST_APPLESS_MAIN(tst_Angles)
