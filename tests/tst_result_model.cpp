// The result model that the other suites take their expected results from, against the worked
// results: a mistake of its own would otherwise be shared by every suite that trusts it.
#include "result_model.h"
#include "worked_results.h"

#include <QStringList>
#include <QTest>

class tst_ResultModel : public QObject
{
    Q_OBJECT

private slots:
    void workedResults_data();
    void workedResults();
};

void tst_ResultModel::workedResults_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("tension");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QStringList>("results");
    for (const worked::Row &row : worked::rows) {
        QStringList results;
        for (const char *result : row.results)
            results << QString::fromLatin1(result);
        QTest::newRow(row.name) << QString::fromLatin1(row.entry) << QString::fromLatin1(row.exit)
                                << QString::fromLatin1(row.tension)
                                << QString::fromLatin1(row.weight) << results;
    }
}

// The worked results have two decimals, whatever the fields show: the model's values are
// compared at two decimals, its text where there is no value.
void tst_ResultModel::workedResults()
{
    QFETCH(QString, entry);
    QFETCH(QString, exit);
    QFETCH(QString, tension);
    QFETCH(QString, weight);
    QFETCH(QStringList, results);
    const auto view = [](const QString &s) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(s.utf16()),
                                   std::size_t(s.size()));
    };
    const model::Run run = model::recalculate(view(entry), view(exit), view(tension), view(weight));
    QVERIFY(run.failure.empty());
    QVERIFY(run.lines[0] && run.lines[1]);
    QStringList got;
    for (int field = 0; field < model::resultFieldCount; ++field) {
        QVERIFY(run.text[field]);
        got << QString::fromStdString(run.value[field] ? model::printed("%.2f", *run.value[field])
                                                       : *run.text[field]);
    }
    QCOMPARE(got, results);
}

QTEST_APPLESS_MAIN(tst_ResultModel)
#include "tst_result_model.moc"
