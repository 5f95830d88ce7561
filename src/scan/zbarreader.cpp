/*
 * Describes the image's own pixels by pointer, size and stride for the decoder module, then copies
 * each result by length, so zero bytes survive.
 */
#include "zbarreader.h"

#include "decodermodule.h"

std::vector<QByteArray> ZbarDecode(const QImage &grey)
{
    std::vector<QByteArray> found;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return found;
    const LuminanceView view{grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())};
    for (const std::string &bytes : Decoders().ReadZbar(view))
        found.emplace_back(bytes.data(), qsizetype(bytes.size()));
    return found;
}
