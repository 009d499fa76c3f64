#include "windows.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void diagramsAreDescribed();
    void menusByTheirAccessKeys_data();
    void menusByTheirAccessKeys();
    void layoutScalesAsAWhole();

private:
    std::unique_ptr<WindowSet> windowSet;
};

void tst_Desktop::initTestCase()
{
    windowSet = std::make_unique<WindowSet>();
    QVERIFY(WindowSet::showMainWindow());
}

void tst_Desktop::cleanupTestCase()
{
    windowSet.reset();
}

void tst_Desktop::diagramsAreDescribed()
{
    for (QWidget *diagram : std::initializer_list<QWidget *>{ui(fMain).iDraw, ui(dlgAngExp).imEntry,
                                                             ui(dlgAngExp).imExit}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(diagram);
        QVERIFY(accessible);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
    }
    // A field's value is what a screen reader reads out.
    QAccessibleInterface *result = QAccessible::queryAccessibleInterface(ui(fMain).eTotal);
    QCOMPARE(result->text(QAccessible::Value), u"223.61"_s);
}

void tst_Desktop::menusByTheirAccessKeys_data()
{
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<int>("itemKey");
    QTest::addColumn<QString>("window");
    QTest::newRow("Help, Angle explanation") << int(Qt::Key_H) << int(Qt::Key_E) << u"dlgAngExp"_s;
    QTest::newRow("Help, About") << int(Qt::Key_H) << int(Qt::Key_A) << u"dlgAbout"_s;
    QTest::newRow("Help, Terms") << int(Qt::Key_H) << int(Qt::Key_T) << u"dlgTerms"_s;
}

void tst_Desktop::menusByTheirAccessKeys()
{
    QFETCH(int, menuKey);
    QFETCH(int, itemKey);
    QFETCH(QString, window);
    QTRY_VERIFY(fMain->isActiveWindow()); // access keys work in the active window
    ui(fMain).eEntry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui(fMain).eEntry, Qt::Key(menuKey), Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu, ui(fMain).Help1);
    QString shown;
    QTimer::singleShot(0, fMain, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    QTest::keyClick(menu, Qt::Key(itemKey));
    QCOMPARE(shown, window);
    QCOMPARE(ui(fMain).eEntry->text(), u"0"_s); // the keys typed nothing into the field
}

// Under a scale factor the whole window grows by it: the layout in logical pixels is the
// designed one, and the device pixels are that many times more.
void tst_Desktop::layoutScalesAsAWhole()
{
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
        : 1.0;
    QCOMPARE(fMain->devicePixelRatioF(), scale);
    const QPixmap grab = fMain->grab();
    QCOMPARE(grab.size(), (fMain->size() * scale));
    QCOMPARE(ui(fMain).eEntry->geometry(), QRect(64, 38, 41, 21));
    QCOMPARE(ui(fMain).Panel1->geometry(), QRect(288, 16, 601, 601));
    // Nothing lies outside its parent, and every label's text fits it.
    const auto children = ui(fMain).clientContents->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        if (!child->isVisible() || child->parentWidget()->inherits("QComboBox"))
            continue;
        QVERIFY2(child->parentWidget()->rect().contains(child->geometry()),
                 qPrintable(child->objectName()));
        if (auto *label = qobject_cast<const QLabel *>(child))
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName()));
    }
    // The roller picture is shown whole, at the scale.
    const QRect drawn(ui(fMain).iDraw->mapTo(fMain, QPoint()) * scale, QSize(598, 544) * scale);
    const QImage shown
        = grab.toImage().copy(drawn).scaled(598, 544).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixelColor(400, 144), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(298, 244), QColor(Qt::white));
}

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
