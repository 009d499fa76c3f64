#include "platform/resources.h"

#include <QByteArray>
#include <QImage>
#include <QResource>
#include <QString>
#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

void initResources()
{
    static const bool registered = (registerResources(), true);
    (void)registered;
}

QImage rawPicture(const QString &path, int size)
{
    initResources();
    const QByteArray bytes = QResource(path).uncompressedData();
    if (size <= 0 || bytes.size() != qsizetype(size) * size * 4)
        return {};
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()), size, size, size * 4,
                  QImage::Format_RGBA8888)
        .copy();
}
