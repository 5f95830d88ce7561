/*
 * Reads QR Codes from pictures with zbar along two paths. ReadOnMargin pads the picture and passes
 * it to ZbarDecode, and ZbarDecodeFirst takes the front of that list. ZbarReadAll pads in the same
 * way but sets up and runs a zbar scanner itself. ZbarAtSomeSize rescales its picture step by step
 * and gives each size to ZbarReadAll with the enlarging switched off, so the size tried is the
 * size scanned.
 */
#include "zbarread.h"

#include "scan/zbarreader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zbar.h>

using namespace zbar;

namespace {

std::vector<QByteArray> ReadOnMargin(const QImage &image, int enlargeBelow)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // With enlargeBelow at 200, a picture 100 pixels across grows to 400, then to 440 with the
    // border.
    if (grey.width() < enlargeBelow)
        grey = grey.scaled(grey.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage padded(grey.width() + 40, grey.height() + 40, QImage::Format_Grayscale8);
    padded.fill(0xFF);
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), padded.scanLine(y + 20) + 20);
    return ZbarDecode(padded);
}

} // namespace

// Its own scanner, not ZbarDecode: it keeps every symbol zbar reports, the
// parts of a structured-append sequence included, which the scan check's
// reader does not return.
std::vector<QByteArray> ZbarReadAll(const QImage &image, bool asItIs)
{
    // A white margin and a few pixels per module, as decoders want.
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (!asItIs && gray.width() < 300)
        gray = gray.scaled(gray.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int width = gray.width() + 40;
    const int height = gray.height() + 40;
    // The rows lie here without gaps, as zbar expects of Y800 data. QImage aligns its scan lines
    // to four bytes, so they are copied one by one.
    QByteArray pixels(qsizetype(width) * height, char(255));
    for (int y = 0; y < gray.height(); ++y)
        std::memcpy(pixels.data() + qsizetype(y + 20) * width + 20, gray.constScanLine(y), size_t(gray.width()));

    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(zbar_image_scanner_create(),
                                                                                       &zbar_image_scanner_destroy);
    // The order matters: this turns every symbol type off, and the next call turns QR Code alone
    // back on.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Binary mode hands over the bytes as encoded, without zbar's guess at a character set.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> frame(zbar_image_create(), &zbar_image_destroy);
    zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame.get(), unsigned(width), unsigned(height));
    // With no clean-up handler the buffer stays owned by `pixels`, which is declared before
    // `frame` and so outlives it.
    zbar_image_set_data(frame.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    std::vector<QByteArray> found;
    // A negative result is an error and zero means no symbol; both give an empty list.
    if (zbar_scan_image(scanner.get(), frame.get()) <= 0)
        return found;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(frame.get()); s; s = zbar_symbol_next(s))
        found.emplace_back(zbar_symbol_get_data(s), qsizetype(zbar_symbol_get_data_length(s)));
    return found;
}

std::optional<QByteArray> ZbarDecodeFirst(const QImage &image)
{
    const std::vector<QByteArray> found = ReadOnMargin(image, 200);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<QByteArray> ZbarAtSomeSize(const QImage &image, double pixelsPerModule)
{
    // Counting in whole tenths keeps rounding errors from adding up. For a picture of 8 pixels a
    // module, 20 gives a factor of 2.0 / 8 = 0.25.
    for (int tenths = 20; tenths <= 60; ++tenths) {
        const double factor = tenths / 10.0 / pixelsPerModule;
        auto read = ZbarReadAll(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true);
        if (!read.empty())
            return read;
    }
    // Sizes from 1.0 to 1.9 pixels a module come last, when no larger one was read.
    for (int tenths = 10; tenths < 20; ++tenths) {
        const double factor = tenths / 10.0 / pixelsPerModule;
        auto read = ZbarReadAll(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true);
        if (!read.empty())
            return read;
    }
    return {};
}
