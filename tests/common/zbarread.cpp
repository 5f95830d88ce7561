#include "zbarread.h"

#include "scan/zbarreader.h"

#include <algorithm>

namespace {

std::vector<QByteArray> ReadOnMargin(const QImage &image, int enlargeBelow)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() < enlargeBelow)
        grey = grey.scaled(grey.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage padded(grey.width() + 40, grey.height() + 40, QImage::Format_Grayscale8);
    padded.fill(0xFF);
    for (int y = 0; y < grey.height(); ++y)
        std::copy_n(grey.constScanLine(y), grey.width(), padded.scanLine(y + 20) + 20);
    return ZbarDecode(padded);
}

} // namespace

std::vector<QByteArray> ZbarReadAll(const QImage &image, bool asItIs)
{
    return ReadOnMargin(image, asItIs ? 0 : 300);
}

std::optional<QByteArray> ZbarDecodeFirst(const QImage &image)
{
    const std::vector<QByteArray> found = ReadOnMargin(image, 200);
    if (found.empty())
        return std::nullopt;
    return found.front();
}
