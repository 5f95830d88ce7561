#include "regeneration.h"

#include <cstring>
#include <new>

void MakeWritableImage(QImage &image, QSize size)
{
    if (image.isDetached() && image.size() == size && image.format() == QImage::Format_RGB888)
        return;
    image = QImage();
    image = QImage(size, QImage::Format_RGB888);
    if (image.isNull() && !size.isEmpty())
        throw std::bad_alloc();
}

void ComposeFramedImage(QImage &framed, const QImage &raster, ColorRef background)
{
    const QSize rasterSize = raster.size();
    MakeWritableImage(framed, rasterSize + QSize(4, 4));
    const int width = framed.width();
    const int height = framed.height();
    const Rgb c = ChannelsOf(background);
    const unsigned char bg[3] = {c.Red, c.Green, c.Blue};
    // Fill the frame rows and the two frame columns, then copy the raster rows
    // in: the same picture as a background fill followed by a blit, without
    // touching the inner pixels twice.
    auto fill = [&](unsigned char *p, int pixels) {
        for (int i = 0; i < pixels; ++i, p += 3)
            std::memcpy(p, bg, 3);
    };
    const size_t rowBytes = size_t(rasterSize.width()) * 3;
    for (int y = 0; y < height; ++y) {
        unsigned char *line = framed.scanLine(y);
        const int ry = y - 2;
        if (ry < 0 || ry >= rasterSize.height()) {
            fill(line, width);
            continue;
        }
        fill(line, 2);
        std::memcpy(line + 6, raster.constScanLine(ry), rowBytes);
        fill(line + 6 + rowBytes, 2);
    }
}

QImage ComposeFramedImage(const QImage &raster, ColorRef background)
{
    QImage framed;
    ComposeFramedImage(framed, raster, background);
    return framed;
}

RegenerationResult RegenerationCycle::Regenerate(const QString &text)
{
    RegenerationResult result;
    QImage raster;
    m_succeeded = false;
    m_styled.reset();
    m_styleNote.clear();
    result.Ok = GenerateSymbol(m_symbol, Settings, text, raster, result.Message);
    if (result.Ok && Settings.Rules.SwissCross)
        result.Ok = HoldCrossToBudget(text, raster, result.Message);
    if (result.Ok && !Settings.Style.IsPlain()) {
        result.Ok = ApplyStyle(text, raster, result.Message);
        if (result.Ok)
            result.RasterSize = m_framed.size() - QSize(4, 4);
        m_succeeded = result.Ok;
        return result;
    }
    if (result.Ok) {
        result.RasterSize = raster.size();
        ComposeFramedImage(m_framed, raster, Settings.BackgroundColor);
        m_succeeded = true;
    }
    return result;
}
