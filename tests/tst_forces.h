#pragma once

#include <QObject>

// Declared apart from its tests, so that moc sees no header of core's: a changed one then
// recompiles the suite's own file without a moc run before it.

// The force formulas on their own: the worked results, the factors against the plain-terms form
// of the same rules, the dead band's ends, and where a force leaves the double range.
class tst_Forces : public QObject
{
    Q_OBJECT

private slots:
    void workedResults_data();
    void workedResults();
    void factorsAgreeWithThePlainForm();
    void deadBandEnds_data();
    void deadBandEnds();
    void outsideTheDoubleRange_data();
    void outsideTheDoubleRange();
};
