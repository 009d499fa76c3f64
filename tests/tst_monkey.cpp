// A seeded random walk over the real main window: keys of every kind, pastes of random and
// huge texts, scroll actions and drags, focus moves and the Help windows, with every error box
// answered at once. After each event the window must still make sense. The seed and the number
// of events come from WTC_MONKEY_SEED and WTC_MONKEY_EVENTS; a failure names both.
#include "app/startup.h"
#include "core/angles.h"
#include "core/decimal.h"
#include "forms/DBAbout.h"
#include "forms/DBAngExp.h"
#include "forms/DBTerms.h"
#include "forms/FormMain.h"
#include "platform/application.h"
#include "platform/errorbox.h"
#include "platform/text.h"
#include "support.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// What leaving an angle field writes: "%d" of a whole number, or "%.1lf", inside the bounds.
bool isNormalised(const QString &text, int lower, int upper)
{
    static const QRegularExpression whole(u"^-?[0-9]+$"_s);
    static const QRegularExpression fraction(u"^-?[0-9]+\\.[0-9]$"_s);
    if (!whole.match(text).hasMatch() && !fraction.match(text).hasMatch())
        return false;
    const auto value = parseDecimal(textView(text), u'.');
    return value && *value >= lower && *value <= upper;
}

} // namespace

class tst_Monkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomWalk();

private:
    void act();
    QString check() const;
    QString randomText();
    void dragThumb(ScrollBar *bar);

    std::unique_ptr<Application> application;
    std::mt19937_64 random;
    int overflowBoxes = 0;
    int boxes = 0;
    // A field that has had the focus and not been left yet: the focus is on it, or went to
    // another window, a popup or nowhere, which is not leaving.
    bool holding[2] = {false, false};
    // Left during the event in progress. Followed as the focus moves, not after the event: one
    // click can leave a field for a combo box and open the box's popup list.
    bool leftNow[2] = {false, false};
    QMetaObject::Connection focusWatch;
    // Whether the last time the field was left, leaving it raised the overflow error.
    bool leftWithOverflow[2] = {false, false};
};

void tst_Monkey::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    application = std::make_unique<Application>();
    createCalculatorWindows(*application);
    setErrorBoxPresenter([this](const ErrorBoxContent &box) {
        ++boxes;
        if (box.text == u"Floating point overflow.")
            ++overflowBoxes;
    });
    focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const EditField *fields[2] = {fMain->eEntry, fMain->eExit};
        for (int i = 0; i < 2; ++i) {
            if (now == fields[i]) {
                holding[i] = true;
            } else if (holding[i] && now && now->window() == fMain) {
                holding[i] = false;
                leftNow[i] = true;
            }
        }
    });
    fMain->show();
    QVERIFY(QTest::qWaitForWindowActive(fMain));
}

void tst_Monkey::cleanupTestCase()
{
    disconnect(focusWatch); // the windows' destruction moves the focus too
    setErrorBoxPresenter(nullptr);
    application.reset();
}

QString tst_Monkey::randomText()
{
    static const QString pieces[]
        = {u"1"_s,       u"45"_s,    u"-"_s,   u"+"_s,      u","_s,       u"."_s,
           u"e"_s,       u" "_s,     u"$2D"_s, u"0x"_s,     u"1e400"_s,   u"1e830"_s,
           u"1.7e308"_s, u"-7e18"_s, u"x"_s,   u"\u0661"_s, u"<b>1</b>"_s};
    switch (random() % 4) {
    case 0: return QString(int(random() % 200000) + 1, u'9'); // huge run of digits
    case 1: return u"1e"_s + QString(int(random() % 5000), u'0') + u"7"_s; // long exponent
    default: {
        QString text;
        for (int n = int(random() % 6); n >= 0; --n)
            text += pieces[random() % std::size(pieces)];
        return text;
    }
    }
}

void tst_Monkey::dragThumb(ScrollBar *bar)
{
    const QPoint start = scrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QPoint at = start;
    for (int n = int(random() % 6); n >= 0; --n) {
        at.rx() += int(random() % 41) - 20;
        QTest::mouseMove(bar, at);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
}

void tst_Monkey::act()
{
    static const int keys[]
        = {Qt::Key_0,     Qt::Key_1,    Qt::Key_4,     Qt::Key_5,      Qt::Key_9,
           Qt::Key_Minus, Qt::Key_Plus, Qt::Key_Comma, Qt::Key_Period, Qt::Key_E,
           Qt::Key_Space, Qt::Key_X,    Qt::Key_Dollar};
    // A window manager makes the main window active again once a Help window has gone.
    if (!QApplication::activeWindow() && !QApplication::activePopupWidget()) {
        fMain->activateWindow();
        QCoreApplication::processEvents();
    }
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : fMain;
    switch (random() % 16) {
    case 0:
    case 1:
    case 2:
    case 3: { // a typed character
        const int key = keys[random() % std::size(keys)];
        const QString text = key == Qt::Key_E ? u"e"_s
            : key == Qt::Key_X                ? u"x"_s
                                              : QString(QChar(key));
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key(key), text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key(key), text, Qt::NoModifier);
        break;
    }
    case 4: QTest::keyClick(focus, Qt::Key_Return); break;
    case 5: QTest::keyClick(focus, random() % 2 ? Qt::Key_Tab : Qt::Key_Backtab); break;
    case 6: QTest::keyClick(focus, random() % 2 ? Qt::Key_Backspace : Qt::Key_Delete); break;
    case 7: {
        static const int moves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
        QTest::keyClick(focus, Qt::Key(moves[random() % 4]),
                        random() % 2 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    case 8: { // a typed shortcut
        static const int letters[] = {Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z, Qt::Key_A};
        QTest::keyClick(focus, Qt::Key(letters[random() % 5]), Qt::ControlModifier);
        break;
    }
    case 9: // a paste
        QApplication::clipboard()->setText(randomText());
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case 10:
    case 11: { // a scroll action
        static const QAbstractSlider::SliderAction actions[]
            = {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
               QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
               QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
        (random() % 2 ? fMain->sbEntry : fMain->sbExit)->triggerAction(actions[random() % 6]);
        break;
    }
    case 12: dragThumb(random() % 2 ? fMain->sbEntry : fMain->sbExit); break;
    case 13:
    case 14: { // a click into a control
        QWidget *targets[] = {fMain->eEntry,  fMain->eExit,  fMain->eTension,
                              fMain->eWeight, fMain->eTotal, fMain->cbUnitTen};
        QWidget *target = targets[random() % std::size(targets)];
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
    default: { // a Help window, opened and closed
        QAction *items[] = {fMain->miAbout, fMain->miAngExp, fMain->Discalimer1};
        QTimer::singleShot(0, fMain, [] {
            if (auto *form = qobject_cast<TForm *>(QApplication::activeModalWidget()))
                form->close();
        });
        items[random() % 3]->trigger();
        break;
    }
    }
}

QString tst_Monkey::check() const
{
    static const QRegularExpression force(u"^-?[0-9]+\\.[0-9][0-9]$"_s);
    for (const QLineEdit *field : {fMain->eVertical, fMain->eHorizontal, fMain->eTotal,
                                   fMain->eVerSens, fMain->eHorSens, fMain->eTotSens}) {
        if (!force.match(field->text()).hasMatch())
            return field->objectName() + u" holds "_s + field->text().left(40);
    }
    if (fMain->eCalFac->text() != u"<0.5 or >30" && !force.match(fMain->eCalFac->text()).hasMatch())
        return u"eCalFac holds "_s + fMain->eCalFac->text().left(40);
    const EditField *fields[2] = {fMain->eEntry, fMain->eExit};
    const int bounds[2][2] = {{-180, 180}, {0, 360}};
    for (int i = 0; i < 2; ++i) {
        if (holding[i] || leftWithOverflow[i])
            continue;
        if (!isNormalised(fields[i]->text(), bounds[i][0], bounds[i][1]))
            return fields[i]->objectName() + u" was left with "_s + fields[i]->text().left(40);
    }
    if (fMain->iDraw->picture() != freshRoller(fMain->lastEntryLine(), fMain->lastExitLine()))
        return u"the diagram is not a fresh drawing of its last angles"_s;
    return {};
}

void tst_Monkey::randomWalk()
{
    const quint64 seed = qEnvironmentVariableIsSet("WTC_MONKEY_SEED")
        ? qEnvironmentVariable("WTC_MONKEY_SEED").toULongLong()
        : 20261215;
    const int events = qEnvironmentVariableIsSet("WTC_MONKEY_EVENTS")
        ? qEnvironmentVariableIntValue("WTC_MONKEY_EVENTS")
        : 5000;
    random.seed(seed);
    qInfo("seed %llu, %d events", seed, events);
    for (int n = 1; n <= events; ++n) {
        const int overflowBefore = overflowBoxes;
        act();
        if (qEnvironmentVariableIsSet("WTC_MONKEY_TRACE") && n % 250 == 0)
            qInfo("%d focus %s popup %p modal %p entry '%s'", n,
                  QApplication::focusWidget()
                      ? QApplication::focusWidget()->metaObject()->className()
                      : "-",
                  (void *)QApplication::activePopupWidget(),
                  (void *)QApplication::activeModalWidget(),
                  qPrintable(fMain->eEntry->text().left(20)));
        for (int i = 0; i < 2; ++i) {
            if (leftNow[i])
                leftWithOverflow[i] = overflowBoxes != overflowBefore;
            leftNow[i] = false;
        }
        const QString problem = check();
        QVERIFY2(problem.isEmpty(),
                 qPrintable(u"after event %1 of seed %2: %3"_s.arg(n).arg(seed).arg(problem)));
    }
    qInfo("%d error boxes answered", boxes);
}

QTEST_MAIN(tst_Monkey)
#include "tst_monkey.moc"
