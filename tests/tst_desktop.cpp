// The window as a desktop with a scale factor shows it: the suite runs at 1 and at 2.
#include "windows.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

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
