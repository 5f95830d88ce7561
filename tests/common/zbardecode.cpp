/*
 * Turns a picture of any format into 8-bit grey, enlarges a narrow one, sets it on a white border
 * and passes it to ZbarDecode, keeping the front entry of what comes back.
 */
#include "zbardecode.h"
#include <algorithm>

#include "scan/zbarreader.h"

std::optional<QByteArray> ZbarDecodeFirst(const QImage &image)
{
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int factor = gray.width() < 200 ? 4 : 1;
    // Fast scaling repeats pixels, so module edges stay hard: 199 pixels across become 796, while
    // 200 stay as they are.
    if (factor > 1)
        gray = gray.scaled(gray.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A white margin of 20 pixels round the picture, as DecodeSymbol gives.
    QImage padded(gray.width() + 40, gray.height() + 40, QImage::Format_Grayscale8);
    padded.fill(0xFF);
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), padded.scanLine(y + 20) + 20);
    const std::vector<QByteArray> found = ZbarDecode(padded);
    if (found.empty())
        return std::nullopt;
    return found.front();
}
