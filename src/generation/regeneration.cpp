#include "regeneration.h"

#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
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
    constexpr int f = kFramePixels;
    MakeWritableImage(framed, rasterSize + QSize(2 * f, 2 * f));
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
        const int ry = y - f;
        if (ry < 0 || ry >= rasterSize.height()) {
            fill(line, width);
            continue;
        }
        fill(line, f);
        std::memcpy(line + 3 * f, raster.constScanLine(ry), rowBytes);
        fill(line + 3 * f + rowBytes, f);
    }
}

QImage ComposeFramedImage(const QImage &raster, ColorRef background)
{
    QImage framed;
    ComposeFramedImage(framed, raster, background);
    return framed;
}

const RegenerationResult &RegenerationCycle::Regenerate(const QString &text)
{
    // Should anything below throw, the run stands as a failure with a
    // message, so that Succeeded() and Failed() never disagree.
    m_last = RegenerationResult();
    m_last.Message = QStringLiteral("the symbol could not be made");
    m_styled.reset();
    m_styleNote.clear();
    RegenerationResult result;
    result.Bytes = EncoderBytes(text);
    QImage raster;
    result.Ok = GenerateSymbolFromBytes(m_symbol, Settings, result.Bytes, raster, result.Message);
    if (result.Ok && Settings.Rules.SwissCross)
        result.Ok = HoldSwissCrossToBudget(m_symbol, Settings, text, &raster, result.Message, m_styleNote);
    if (result.Ok && !Settings.Style.IsPlain()) {
        result.Ok = ApplyStyle(text, raster, result.Message);
        if (result.Ok)
            result.RasterSize = m_framed.size() - QSize(2 * kFramePixels, 2 * kFramePixels);
    } else if (result.Ok) {
        result.RasterSize = raster.size();
        ComposeFramedImage(m_framed, raster, Settings.BackgroundColor);
    }
    if (result.Ok)
        result.Message.clear();
    else if (result.Message.isEmpty())
        result.Message = m_last.Message;
    m_last = std::move(result);
    return m_last;
}

// Each regeneration frees the encoder's raster and our copy of it, megabytes
// for a large symbol, and allocates them again on the next keystroke (or the
// next batch item, in each worker thread's arena). With its default,
// adaptive thresholds glibc gives such memory back to the kernel (or maps it
// afresh) and every page of it then faults in again on the next run, which on
// a virtual machine costs more than the encoding itself. What is kept is
// never more than the largest run needed.
void KeepImageMemoryInHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}
