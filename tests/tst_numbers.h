#pragma once

#include <QObject>

// Declared apart from its tests, so that moc sees no header of core's: a changed one then
// recompiles the suite's own file without a moc run before it.

class tst_Numbers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void reading_data();
    void reading();
    void rangeAndExponent_data();
    void rangeAndExponent();
    void nearestDouble_data();
    void nearestDouble();
    void overflow();
    void everyDigitCounts_data();
    void everyDigitCounts();
    void doubleFromLongDigitStrings_data();
    void doubleFromLongDigitStrings();
    void megabyteTexts_data();
    void megabyteTexts();
    void strictReadingError_data();
    void strictReadingError();
    void separatorAfterTryReadDecimal();
    void writing_data();
    void writing();
    void writingMatchesPrintf();
};
