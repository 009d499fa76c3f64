/*
 * Checks a drawing surface by the pixels it leaves, then the logo picture and the failure of
 * broken JPEG data. The canvas tests build their own canvas, set pen and font, draw, and compare
 * single points or the whole image with what is expected. A black background is painted first
 * where a white filling must show. One test gathers the rectangles given to the change handler and
 * sees that no pixel changed outside them. Another draws the same on two canvases, one asked for
 * its image before the drawing and one after.
 */
#include "core/exceptions.h"
#include "platform/canvas.h"
#include "platform/jpeg.h"

#include <QTest>

#include <cmath>
#include <functional>

namespace {

QImage white(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every pixel that differs between the two images lies inside the area.
bool changesInside(const QImage &before, const QImage &after, const QRect &area)
{
    // The bounds come from the first image alone, so both must have the same size.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !area.contains(x, y))
                return false;
    return true;
}

QColor at(const Canvas &canvas, int x, int y)
{
    return canvas.image().pixelColor(x, y);
}

// Paints a new canvas black with one wide stroke of its black pen, to draw white on; the pen is
// one pixel wide again afterwards.
void blacken(Canvas &canvas, QSize size)
{
    // The pen is as wide as both sides together: at 100 by 100 it is 200, so a stroke along y = 50
    // reaches from -50 to 150 and covers everything. The pen must still be black, so this runs
    // before any setPenColor.
    canvas.setPenWidth(size.width() + size.height());
    canvas.moveTo(0, size.height() / 2);
    canvas.lineTo(size.width(), size.height() / 2);
    canvas.setPenWidth(1);
    canvas.moveTo(0, 0);
}

// How many pixels of the column are not white.
int inkedRows(const Canvas &canvas, int x)
{
    // Any shade that is not pure white counts, so a result of 1 for a thin line also says that it
    // has no grey rows beside it.
    int rows = 0;
    for (int y = 0; y < canvas.image().height(); ++y)
        rows += at(canvas, x, y) != QColor(Qt::white) ? 1 : 0;
    return rows;
}

} // namespace

class tst_Canvas : public QObject
{
    Q_OBJECT

private slots:
    void newCanvasIsWhite()
    {
        Canvas canvas(QSize(30, 20));
        QCOMPARE(canvas.image(), white(QSize(30, 20)));
        // Its pen is black and one pixel wide.
        canvas.moveTo(2, 10);
        canvas.lineTo(27, 10);
        QCOMPARE(at(canvas, 15, 10), QColor(Qt::black));
        QCOMPARE(inkedRows(canvas, 15), 1);
    }

    void whiteStrokeErasesBlackOne_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("width");
        QTest::newRow("horizontal") << QPoint(10, 50) << QPoint(190, 50) << 4;
        QTest::newRow("vertical") << QPoint(100, 5) << QPoint(100, 95) << 4;
        QTest::newRow("shallow") << QPoint(7, 13) << QPoint(193, 41) << 4;
        QTest::newRow("steep backwards") << QPoint(150, 97) << QPoint(121, 3) << 4;
        QTest::newRow("diagonal thin pen") << QPoint(3, 3) << QPoint(96, 96) << 2;
        QTest::newRow("single pixel pen") << QPoint(180, 10) << QPoint(20, 77) << 1;
    }
    // Drawing the same path in white restores the canvas only if the stroke has no blended edge:
    // half-covered black would leave a grey that half-covered white does not bring back to white.
    void whiteStrokeErasesBlackOne()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, width);
        Canvas canvas(QSize(200, 100));
        canvas.setPenWidth(width);
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
        // Without this check a canvas that draws nothing at all would pass the comparison below.
        QVERIFY(canvas.image() != white(QSize(200, 100)));
        canvas.setPenColor(Qt::white);
        canvas.moveTo(from.x(), from.y());
        canvas.lineTo(to.x(), to.y());
        QCOMPARE(canvas.image(), white(QSize(200, 100)));

        // The next line starts where the last one ended.
        canvas.setPenColor(Qt::black);
        canvas.lineTo(to.x() + 1, to.y());
        QVERIFY(canvas.image() != white(QSize(200, 100)));
        // With a pen of 4 the reach is 6, so for the end point (190, 50) the area runs from (184,
        // 44) to (196, 56), both corners included. A line begun at the old start point would leave
        // ink outside it.
        const QPoint reach(width + 2, width + 2);
        QVERIFY(
            changesInside(white(QSize(200, 100)), canvas.image(), QRect(to - reach, to + reach)));
    }

    void ellipseIsOutlinedAndFilled()
    {
        Canvas canvas(QSize(100, 100));
        blacken(canvas, QSize(100, 100));
        canvas.setPenColor(Qt::green);
        canvas.setPenWidth(4);
        // The pen straddles the box from 20 to 80, so x = 20 on the left and y = 79 at the bottom
        // are green, while y = 12 lies above the outline and keeps the black background.
        canvas.ellipse(20, 20, 80, 80);
        QCOMPARE(at(canvas, 50, 50), QColor(Qt::white));
        QCOMPARE(at(canvas, 20, 50), QColor(Qt::green));
        QCOMPARE(at(canvas, 50, 79), QColor(Qt::green));
        QCOMPARE(at(canvas, 50, 12), QColor(Qt::black));
    }

    // Counter-clockwise from the first ray to the second, whichever way round that is.
    void arcRunsCounterClockwise_data()
    {
        QTest::addColumn<QPoint>("startRay");
        QTest::addColumn<QPoint>("endRay");
        QTest::addColumn<double>("insideDegrees");
        QTest::addColumn<double>("outsideDegrees");
        // The y axis points down, so seen from the centre (152, 152) the point (222, 81) is 70 to
        // the right and 71 up, about 45 degrees. The rays give directions only; the box gives the
        // radius of 100.
        QTest::newRow("zero up to 45") << QPoint(252, 152) << QPoint(222, 81) << 22.5 << 180.0;
        QTest::newRow("-135 through the bottom to zero")
            << QPoint(81, 222) << QPoint(252, 152) << -90.0 << 90.0;
    }
    void arcRunsCounterClockwise()
    {
        QFETCH(QPoint, startRay);
        QFETCH(QPoint, endRay);
        QFETCH(double, insideDegrees);
        QFETCH(double, outsideDegrees);
        Canvas canvas(QSize(305, 305));
        canvas.setPenWidth(2);
        canvas.moveTo(7, 9);
        canvas.arc(52, 52, 252, 252, startRay.x(), startRay.y(), endRay.x(), endRay.y());
        // The sine is subtracted because y grows downwards: -90 degrees gives (152, 252), the
        // lowest point of the circle.
        const auto onArc = [](double degrees) {
            const double r = degrees * M_PI / 180;
            return QPoint(int(152 + 100 * std::cos(r)), int(152 - 100 * std::sin(r)));
        };
        // Looks at the pixel and its eight neighbours, since onArc cuts the coordinates to whole
        // numbers and may miss the stroke by one.
        const auto inked = [&](QPoint p) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (at(canvas, p.x() + dx, p.y() + dy) != QColor(Qt::white))
                        return true;
            return false;
        };
        QVERIFY(inked(onArc(insideDegrees)));
        QVERIFY(!inked(onArc(outsideDegrees)));
        QCOMPARE(at(canvas, 152, 152), QColor(Qt::white)); // unfilled

        // The current position stayed where it was before the arc.
        canvas.lineTo(20, 9);
        // The line from (7, 9) to (20, 9) passes x = 10. Had the arc left the position on its
        // curve, where x is at least 52, the line would have ended at x = 20 without reaching this
        // point.
        QVERIFY(at(canvas, 10, 9) != QColor(Qt::white));
    }

    void textSitsOnABoxOfTheBrushColour()
    {
        Canvas canvas(QSize(120, 80));
        blacken(canvas, QSize(120, 80));
        canvas.setFontName(QStringLiteral("Liberation Sans"));
        canvas.setFontSize(10);
        // Measured after the font is set, because the size of the cell depends on it. The cell
        // covers x from 30 to 30 + w - 1 and y from 20 to 20 + h - 1, so x = 29 and y = 20 + h are
        // the first pixels outside.
        const int w = canvas.textWidth(QStringLiteral("0"));
        const int h = canvas.textHeight(QStringLiteral("0"));
        QVERIFY(w > 3 && h > 8);
        canvas.textOut(30, 20, QStringLiteral("0"));
        QCOMPARE(at(canvas, 30, 20), QColor(Qt::white)); // top-left of the cell
        QCOMPARE(at(canvas, 30 + w - 1, 20 + h - 1), QColor(Qt::white));
        QCOMPARE(at(canvas, 29, 20), QColor(Qt::black)); // just outside it
        QCOMPARE(at(canvas, 30, 20 + h), QColor(Qt::black));
        bool inked = false;
        for (int y = 20; y < 20 + h; ++y)
            for (int x = 30; x < 30 + w; ++x)
                inked |= at(canvas, x, y).lightness() < 128;
        QVERIFY(inked);
    }

    void changeHandlerCoversWhatChanged_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("line") << 0;
        QTest::newRow("ellipse") << 1;
        QTest::newRow("arc") << 2;
        QTest::newRow("text") << 3;
    }
    void changeHandlerCoversWhatChanged()
    {
        QFETCH(int, operation);
        Canvas canvas(QSize(305, 305));
        canvas.setPenWidth(4);
        QRect reported;
        // The union grows to the bounding rectangle of all the reports, so an operation may report
        // its change in several pieces.
        canvas.setChangeHandler([&](const QRect &area) { reported |= area; });
        // A deep copy, so that the drawing below cannot reach the pixels kept for comparison.
        const QImage before = canvas.image().copy();
        switch (operation) {
        case 0:
            canvas.moveTo(298, 144);
            canvas.lineTo(30, 280);
            break;
        case 1: canvas.ellipse(82, 82, 222, 222); break;
        case 2: canvas.arc(52, 52, 252, 252, 81, 222, 252, 152); break;
        default: canvas.textOut(172, 12, QStringLiteral("-270")); break;
        }
        QVERIFY(!reported.isEmpty());
        // A handler that always named the whole canvas would cover every change too; this rules it
        // out.
        QVERIFY(reported.width() < 305 || reported.height() < 305);
        QVERIFY(changesInside(before, canvas.image(), reported));
    }

    // The bitmap is made when the picture is first wanted; what was drawn before comes out as if
    // it had been drawn at once, also beyond the number of operations that are kept.
    void drawingBeforeThePictureIsWanted_data()
    {
        QTest::addColumn<int>("operations");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("a few") << 5 << 1.0;
        QTest::newRow("more than are kept") << 150 << 1.0;
        QTest::newRow("more than are kept, at twice the density") << 150 << 2.0;
    }
    void drawingBeforeThePictureIsWanted()
    {
        QFETCH(int, operations);
        QFETCH(qreal, ratio);
        // The number counts rounds, not drawing calls: 150 rounds give 150 lines, 15 ellipses and
        // 6 texts. Pen colour and position change between them, so an operation that is lost,
        // reordered or drawn with a later pen shows in the picture.
        const auto draw = [operations](Canvas &canvas) {
            canvas.setPenWidth(3);
            canvas.setFontName(QStringLiteral("Liberation Sans"));
            for (int i = 0; i < operations; ++i) {
                canvas.setPenColor(i % 3 ? QColor(Qt::black) : QColor(Qt::white));
                canvas.moveTo(i % 200, 0);
                canvas.lineTo(199 - i % 150, 99);
                if (i % 10 == 0)
                    canvas.ellipse(i % 50, 10, i % 50 + 40, 60);
                if (i % 25 == 0)
                    canvas.textOut(i % 120, 40, QString::number(i));
            }
        };
        Canvas late(QSize(200, 100), 96, ratio);
        draw(late);
        Canvas early(QSize(200, 100), 96, ratio);
        // Asking for the image here is what has the bitmap made before the drawing, so this line
        // must stay ahead of draw(early). The late canvas is first asked in the comparison that
        // follows.
        QCOMPARE(early.image().devicePixelRatio(), ratio);
        draw(early);
        QCOMPARE(late.image(), early.image());
        QCOMPARE(late.image().size(), QSize(200, 100) * ratio);
    }

    void logoIsDecodedOnceAtItsSize()
    {
        const QImage &logo = logoPicture();
        QCOMPARE(logo.size(), QSize(115, 46));
        // The same address means that both calls hand out one object, not two equal pictures.
        QCOMPARE(&logoPicture(), &logo);
        QVERIFY(logo.pixelColor(10, 10) != logo.pixelColor(60, 12)); // a picture, not a blank
    }

    void brokenJpegRaises()
    {
        QVERIFY_THROWS_EXCEPTION(Exception, decodeJpeg(QByteArray("not a picture")));
        QVERIFY_THROWS_EXCEPTION(Exception, decodeJpeg(QByteArray()));
    }
};

// The class is defined in a source file, so the moc output with its meta-object code has to be
// included below.
QTEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
