/*
 * Runs withFullStop over a table of messages, a row for each kind of ending, and compares the
 * result with the expected text.
 */
#include "tst_messages.h"

#include "core/messages.h"

#include <QTest>

using namespace Qt::StringLiterals;

void tst_Messages::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in a letter") << u"'x' is not a valid floating point value"_s
                                      << u"'x' is not a valid floating point value."_s;
    QTest::newRow("ends in a digit") << u"code 7"_s << u"code 7."_s;
    QTest::newRow("ends in a full stop") << u"Done."_s << u"Done."_s;
    QTest::newRow("a full stop alone") << u"."_s << u"."_s;
    // The codes 0x21, 0x29, 0x27 and 0x20 lie below the full stop's 0x2E, so this row and the next
    // three expect no change.
    QTest::newRow("ends in an exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    QTest::newRow("ends in a closing parenthesis") << u"(x)"_s << u"(x)"_s;
    QTest::newRow("ends in an apostrophe") << u"'x'"_s << u"'x'"_s;
    QTest::newRow("ends in a blank") << u"trailing "_s << u"trailing "_s;
    QTest::newRow("ends in a hyphen, the code below the full stop's") << u"a-"_s << u"a-"_s;
    QTest::newRow("ends in a slash, the code above the full stop's") << u"a/"_s << u"a/."_s;
    QTest::newRow("ends in a non-ASCII letter") << u"Måle"_s << u"Måle."_s;
    // In UTF-16 this character is the pair D835 DC65, whose last unit is above 0x2E too.
    QTest::newRow("ends in a character beyond 16 bits") << u"x \U0001D465"_s << u"x \U0001D465."_s;
    QTest::newRow("a line break before the end") << u"one\ntwo"_s << u"one\ntwo."_s;
    QTest::newRow("empty") << u""_s << u""_s;
}

void tst_Messages::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // utf16() points to unsigned shorts, hence the cast; size() counts UTF-16 units, so a
    // surrogate pair counts as two.
    const std::u16string text = withFullStop(
        {reinterpret_cast<const char16_t *>(message.utf16()), std::size_t(message.size())});
    QCOMPARE(QString::fromUtf16(text.data(), qsizetype(text.size())), shown);
}

// Only strings are handled, so no application object is created.
QTEST_APPLESS_MAIN(tst_Messages)
