// zbar, the module's second decoder.
#include "readers.h"

#include <cstring>
#include <memory>
#include <new>
#include <zbar.h>

namespace {

// Under C++ zbar.h puts its C interface in namespace zbar.
using ScannerPtr = std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)>;
using ImagePtr = std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)>;

} // namespace

std::vector<std::string> ReadZbar(const LuminanceView &image)
{
    using namespace zbar;
    std::vector<std::string> found;
    ScannerPtr scanner(zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    ImagePtr zimage(zbar_image_create(), &zbar_image_destroy);
    if (!scanner || !zimage)
        throw std::bad_alloc();
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // The symbol's bytes as they are: without it zbar guesses a character
    // set and converts, which changes bytes that are not text.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    // zbar wants the rows packed: copy them when they are padded.
    const size_t width = size_t(image.Width);
    const size_t height = size_t(image.Height);
    std::vector<unsigned char> packed;
    const unsigned char *pixels = image.Pixels;
    if (size_t(image.BytesPerLine) != width) {
        packed.resize(width * height);
        for (size_t y = 0; y < height; ++y)
            std::memcpy(packed.data() + y * width, image.Pixels + y * size_t(image.BytesPerLine), width);
        pixels = packed.data();
    }
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(width), unsigned(height));
    zbar_image_set_data(zimage.get(), pixels, width * height, nullptr);
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return found;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(zimage.get()); symbol;
         symbol = zbar_symbol_next(symbol))
        if (zbar_symbol_get_type(symbol) == ZBAR_QRCODE)
            found.emplace_back(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
    return found;
}

