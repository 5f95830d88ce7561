#include "zbarreader.h"

#include <memory>
#include <new>
#include <zbar.h>

// Under C++ zbar.h puts its C interface in namespace zbar.
using namespace zbar;

namespace {

using ScannerPtr = std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)>;
using ImagePtr = std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)>;

} // namespace

std::vector<QByteArray> ZbarDecode(const QImage &grey)
{
    std::vector<QByteArray> found;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return found;
    ScannerPtr scanner(zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    ImagePtr image(zbar_image_create(), &zbar_image_destroy);
    if (!scanner || !image)
        throw std::bad_alloc();
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // The symbol's bytes as they are: without it zbar guesses a character
    // set and converts, which changes bytes that are not text.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    // zbar wants the rows packed: copy them when Qt pads them.
    const int width = grey.width();
    const int height = grey.height();
    QByteArray packed;
    const uchar *pixels = grey.constBits();
    if (grey.bytesPerLine() != width) {
        packed.resize(qsizetype(width) * height);
        for (int y = 0; y < height; ++y)
            memcpy(packed.data() + qsizetype(y) * width, grey.constScanLine(y), size_t(width));
        pixels = reinterpret_cast<const uchar *>(packed.constData());
    }
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(width), unsigned(height));
    zbar_image_set_data(image.get(), pixels, size_t(width) * size_t(height), nullptr);
    if (zbar_scan_image(scanner.get(), image.get()) <= 0)
        return found;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol))
        if (zbar_symbol_get_type(symbol) == ZBAR_QRCODE)
            found.emplace_back(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    return found;
}
