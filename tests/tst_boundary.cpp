/*
 * Checks what becomes of exceptions that leave a handler: boundary::run returns false, and the
 * reporter set in init turns the exception into a text in reports. The tests look at the return
 * value together with the number or the texts of the reports, so a lost report and a double one
 * both fail. The nested tests cover a handler run through a signal, one boundary directly inside
 * another, and an event loop level that deals with its own failures.
 */
#include "core/exceptions.h"
#include "platform/boundary.h"
#include "platform/events.h"

#include <QAction>
#include <QTest>

#include <vector>

namespace {

// A form whose handler fails, wired to a real signal.
class Failing : public QObject
{
public:
    void actionClick(QObject *) { throw EConvertError("inner failed"); }
};

// An exception_ptr can be looked into only by throwing it again, so the text is taken in a catch
// clause. A thrown int such as 42 is no std::exception and gives the fixed text instead.
std::string messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "(not a std::exception)";
    }
}

} // namespace

class tst_Boundary : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // One object runs all the tests, so the reports of the previous row have to go first.
        reports.clear();
        boundary::setReporter([this](std::exception_ptr e) { reports.push_back(messageOf(e)); });
    }
    void cleanup() { boundary::setReporter(nullptr); }

    void completedHandler()
    {
        QVERIFY(boundary::run([] { return; }));
        QVERIFY(reports.empty());
    }

    void escapedExceptionsAreReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("report");
        QTest::newRow("our exception") << 0 << "mine";
        QTest::newRow("silent abort reaches the reporter") << 1 << "Not a digit";
        QTest::newRow("standard exception") << 2 << "std";
        QTest::newRow("not an exception class") << 3 << "(not a std::exception)";
    }
    void escapedExceptionsAreReported()
    {
        QFETCH(int, kind);
        QFETCH(QString, report);
        const bool completed = boundary::run([kind] {
            switch (kind) {
            case 0: throw Exception("mine");
            case 1: throw EAbort("Not a digit");
            case 2: throw std::runtime_error("std");
            default: throw 42;
            }
        });
        QVERIFY(!completed);
        QCOMPARE(reports, std::vector<std::string>{report.toStdString()});
    }

    // A handler that runs inside a Qt call of another handler: its exception ends the outer
    // handler too and is reported once, by the outer boundary.
    void nestedHandlerEndsTheOuterOne()
    {
        Failing form;
        QAction action;
        onEvent(&action, &QAction::triggered, &form, &Failing::actionClick);

        bool restOfOuterRan = false;
        const bool completed = boundary::run([&] {
            qtCall([&] { action.trigger(); });
            restOfOuterRan = true;
        });
        QVERIFY(!completed);
        QVERIFY(!restOfOuterRan);
        QCOMPARE(reports, std::vector<std::string>{"inner failed"});
    }

    void nestedExceptionNotRethrownIsStillReportedOnce()
    {
        // The inner run returns normally to the outer lambda, which throws nothing itself; the
        // outer run must still return false, with one report in total.
        const bool completed
            = boundary::run([] { boundary::run([] { throw Exception("inner"); }); });
        QVERIFY(!completed);
        QCOMPARE(reports, std::vector<std::string>{"inner"});
    }

    void nestedEventLoopReportsAtOnce()
    {
        std::size_t reportedInside = 0;
        const bool completed = boundary::run([&] {
            {
                boundary::EventLoopLevel loop;
                boundary::run([] { throw Exception("in the modal loop"); });
                // Counted while the level is still alive: the report has to be made inside the
                // loop and not wait for the outer handler to end.
                reportedInside = reports.size();
            }
            boundary::rethrowPending(); // nothing is pending for the outer handler
        });
        QVERIFY(completed);
        QCOMPARE(reportedInside, std::size_t(1));
        QCOMPARE(reports.size(), std::size_t(1));
    }

private:
    std::vector<std::string> reports;
};

QTEST_MAIN(tst_Boundary)
#include "tst_boundary.moc"
