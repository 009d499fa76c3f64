#pragma once

#include <QObject>

// Declared apart from its tests, so that moc sees no header of core's: a changed one then
// recompiles the suite's own file without a moc run before it.

// The rules of angle and load entry on their own, without a window: the whole-number reading,
// the normalisation into the bounds, the snapping of page moves and the two key filters.
class tst_Angles : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void normalisedTexts_data();
    void normalisedTexts();
    void hugeAnglesUseTheExactRemainder_data();
    void hugeAnglesUseTheExactRemainder();
    void pageMoves_data();
    void pageMoves();
    void loadKeys_data();
    void loadKeys();
    void angleKeys_data();
    void angleKeys();
    void angleKeyBeyondTheDoubleRange();
};
