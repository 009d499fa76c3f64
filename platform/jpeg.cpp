#include "platform/jpeg.h"

#include "core/exceptions.h"
#include "platform/resources.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default ends the process on an error; jump back to the decoder instead.
[[noreturn]] void leaveDecoder(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

void ignoreMessage(j_common_ptr)
{
}

// Only plain C objects live between setjmp and longjmp here: nothing with a destructor is
// skipped by the jump. Returns false with the message filled in on failure.
bool decodeInto(const unsigned char *bytes, unsigned long size, QImage *image, ErrorManager *errors)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = leaveDecoder;
    errors->base.output_message = ignoreMessage;
    errors->message[0] = '\0';
    if (setjmp(errors->escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray &data)
{
    QImage image;
    ErrorManager errors;
    if (!decodeInto(reinterpret_cast<const unsigned char *>(data.constData()),
                    static_cast<unsigned long>(data.size()), &image, &errors))
        throw Exception(std::string("Cannot decode the JPEG picture: ") + errors.message);
    return image.convertToFormat(QImage::Format_RGB32);
}

const QImage &logoPicture()
{
    static const QImage logo = [] {
        initResources();
        QFile file(QStringLiteral(":/logo.jpg"));
        if (!file.open(QIODevice::ReadOnly))
            throw Exception("The logo picture is missing");
        return decodeJpeg(file.readAll());
    }();
    return logo;
}
