#pragma once

#include <QObject>

// Declared apart from its tests, so that moc sees no header of core's: a changed one then
// recompiles the suite's own file without a moc run before it.

// How a reported message reads: the full stop after a message that ends in a character whose
// code is above that of ".".
class tst_Messages : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data();
    void fullStopRule();
};
