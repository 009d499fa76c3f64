// The comparison that judges the icons the drawing tool draws anew: it lets through what another
// processor or Qt version changes, and catches what a changed drawing changes.
#include "picture_compare.h"

#include <QPainter>
#include <QTest>

class tst_PictureCompare : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
};

namespace {

QImage icon(int size)
{
    const QImage image(QStringLiteral(WTC_SOURCE_DIR "/resources/icon-%1.png").arg(size));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Every pixel whose alpha is strictly between 0 and 255, changed by delta in one channel of its
// unpremultiplied colour, as a conversion from premultiplied colour by another path might.
QImage edgesNudged(QImage image, int delta)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) == 0 || qAlpha(c) == 255)
                continue;
            line[x] = qRgba(std::clamp(qRed(c) + delta, 0, 255), qGreen(c), qBlue(c), qAlpha(c));
        }
    }
    return image;
}

QImage movedRight(const QImage &image)
{
    QImage moved(image.size(), QImage::Format_ARGB32);
    moved.fill(Qt::transparent);
    QPainter p(&moved);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(1, 0, image);
    return moved;
}

QImage recoloured(QImage image, QRgb from)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == from)
                line[x] = qRgba(qBlue(from), qGreen(from), qRed(from), qAlpha(line[x]));
    }
    return image;
}

// The colour that most opaque pixels of the icon have.
QRgb mostCommonColour(const QImage &image)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++count[image.pixel(x, y)];
    QRgb best = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(best))
            best = it.key();
    return qRgb(qRed(best), qGreen(best), qBlue(best));
}

} // namespace

void tst_PictureCompare::changes_data()
{
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<QImage>("actual");
    QTest::addColumn<bool>("same");
    for (int size : {16, 48, 256}) {
        const QImage drawn = icon(size);
        QVERIFY(!drawn.isNull());
        const QByteArray s = QByteArray::number(size);
        QTest::newRow(s + " the same") << drawn << drawn << true;
        QTest::newRow(s + " edges one unit up") << drawn << edgesNudged(drawn, 1) << true;
        QTest::newRow(s + " edges two units down") << drawn << edgesNudged(drawn, -2) << true;
        QTest::newRow(s + " edges twenty units up") << drawn << edgesNudged(drawn, 20) << false;
        QTest::newRow(s + " moved a pixel right") << drawn << movedRight(drawn) << false;
        QTest::newRow(s + " its main colour another")
            << drawn << recoloured(drawn, mostCommonColour(drawn)) << false;
        QTest::newRow(s + " another size") << drawn << drawn.scaled(size + 1, size) << false;
    }
}

void tst_PictureCompare::changes()
{
    QFETCH(QImage, expected);
    QFETCH(QImage, actual);
    QFETCH(bool, same);
    QCOMPARE(samePicture(expected, actual), same);
}

QTEST_GUILESS_MAIN(tst_PictureCompare)
#include "tst_picture_compare.moc"
