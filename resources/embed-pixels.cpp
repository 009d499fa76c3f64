// Unpacks pictures into C++ arrays of premultiplied ARGB pixels (0xAARRGGBB), one
// array a picture, for the program to show them without an image reader.
// Usage: embed-pixels OUTPUT NAME=PICTURE...
#include <QFile>
#include <QImage>

#include <cstdio>

using namespace Qt::StringLiterals;

// Builds the whole text in memory and opens the output last, so a bad argument or unreadable
// picture leaves an existing output untouched. Returns 2 for bad arguments, 1 for a file that
// fails.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: embed-pixels OUTPUT NAME=PICTURE...\n");
        return 2;
    }
    QByteArray text = "// Written by embed-pixels at build time; not to be edited.\n";
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const qsizetype equals = argument.indexOf('=');
        // Catches both a missing '=' (-1) and an empty name (0); the path may itself contain '='.
        if (equals <= 0) {
            std::fprintf(stderr, "embed-pixels: '%s' is not NAME=PICTURE\n", argv[i]);
            return 2;
        }
        const QString file = QString::fromLocal8Bit(argument.mid(equals + 1));
        // A failed load stays null through the conversion, so one check afterwards is enough.
        const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) {
            std::fprintf(stderr, "embed-pixels: cannot read '%s'\n", argv[i]);
            return 1;
        }
        // Neither the size nor an include is written: the including source must supply <cstdint>
        // and know the width.
        text += "static const std::uint32_t " + argument.left(equals) + "[] = {";
        for (int y = 0; y < picture.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // The index runs on across rows: at width 10, pixel (6, 1) is number 16 and starts
                // a new line.
                const char *gap = (y * picture.width() + x) % 8 ? " " : "\n    ";
                const QByteArray pixel = QByteArray::number(line[x], 16).rightJustified(8, '0');
                text += gap + "0x"_ba + pixel + ',';
            }
        }
        text += "\n};\n";
    }
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size()) {
        std::fprintf(stderr, "embed-pixels: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
