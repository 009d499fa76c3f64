// Draws the maker's logo (115 x 46 JPEG) and the application icon (PNG, from 16 x 16 to
// 256 x 256 from the same drawing; the desktop's menus and software centres pick their size).
// The program's build unpacks the 32 and 128 pixel icons into it. Run by hand when the
// pictures change:
//   cmake --build build --target draw-pictures && build/resources/draw-pictures resources
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void drawLogo(const QString &folder)
{
    QImage logo(115, 46, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 46);
    band.setColorAt(0, QColor(0, 70, 140));
    band.setColorAt(1, QColor(0, 40, 95));
    p.fillRect(QRectF(0, 0, 115, 46), band);
    // a roller with the web wrapped over it
    p.setPen(QPen(QColor(255, 200, 40), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(18, 25), 10, 10);
    QPainterPath web;
    web.moveTo(2, 13);
    web.lineTo(18, 15);
    web.arcTo(QRectF(8, 15, 20, 20), 90, -90);
    web.lineTo(28, 43);
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(web);
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(14);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRectF(33, 6, 82, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MORVATEN"));
    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(9);
    p.setFont(line);
    p.setPen(QColor(255, 200, 40));
    p.drawText(QRectF(34, 27, 80, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ELECTRIC AS"));
    p.end();
    logo.save(folder + QStringLiteral("/logo.jpg"), "JPEG", 92);
}

QImage drawIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 60, 125));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    p.setPen(QPen(QColor(255, 200, 40), 2.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 17), 7.5, 7.5);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 9.5), QPointF(29, 9.5));
    p.drawLine(QPointF(8.5, 17), QPointF(8.5, 29));
    return icon;
}

// The picture in 256 colours or fewer, each pixel exactly its own colour: the table is made from
// the picture's colours (Qt's default table would dither the flat areas). Fails with more.
QImage paletted(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table;
    QHash<QRgb, uint> indexOf;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb colour = argb.pixel(x, y);
            if (indexOf.contains(colour))
                continue;
            if (table.size() == 256)
                qFatal("the icon has more than 256 colours");
            indexOf.insert(colour, uint(table.size()));
            table.append(colour);
        }
    }
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            indexed.setPixel(x, y, indexOf.value(argb.pixel(x, y)));
    return indexed;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    drawLogo(folder);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString name = folder + QStringLiteral("/icon-%1.png").arg(size);
        // The window's own icons are of 256 colours or fewer, as they were designed; kept
        // paletted they are exact and half the size.
        if (size == 32 || size == 128)
            paletted(drawIcon(size)).save(name);
        else
            drawIcon(size).save(name);
    }
    return 0;
}
