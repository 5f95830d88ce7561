#include "regeneration.h"

#include "../preview/previewimage.h"

#include <QLocale>
#include <QPainter>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Frames the raster into `framed`, which has the framed size and format.
void ComposeInto(QImage &framed, const QImage &raster, QSize rasterSize, ColorRef background)
{
    const int width = framed.width();
    const int height = framed.height();
    const unsigned char bg[3] = {static_cast<unsigned char>(background & 0xFF),
                                 static_cast<unsigned char>((background >> 8) & 0xFF),
                                 static_cast<unsigned char>((background >> 16) & 0xFF)};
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

} // namespace

// Each run frees the encoder's raster and our copy of it, megabytes for a
// large symbol, and allocates them again on the next keystroke. With its
// default, adaptive thresholds glibc gives such memory back to the kernel
// (or maps it afresh) and every page of it then faults in again on the next
// run, which on a virtual machine costs more than the encoding itself. Fixed
// thresholds above any image the program makes keep that memory in the heap
// for the next run; what is kept is never more than the largest run needed.
void KeepImageMemoryInHeap()
{
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

RegenerationResult RegenerationCycle::Regenerate(const QString &text)
{
    RegenerationResult result;
    QImage raster;
    result.Ok = GenerateSymbol(m_symbol, Settings, text, raster, result.Message);
    m_generationError = !result.Message.isEmpty();
    if (result.Ok) {
        result.RasterSize = raster.size();
        MakeWritableImage(m_framed, raster.size() + QSize(4, 4));
        ComposeInto(m_framed, raster, raster.size(), Settings.BackgroundColor);
        // The raster is done with: let it go before the preview copy is made,
        // so that one large image fewer is alive at the peak.
        raster = QImage();
        ShowFramedImage(m_framed, m_preview);
    } else {
        m_preview = NoImagePlacard();
    }
    return result;
}

QImage ComposeFramedImage(const QImage &raster, QSize rasterSize, ColorRef background)
{
    QImage framed;
    MakeWritableImage(framed, rasterSize + QSize(4, 4));
    ComposeInto(framed, raster, rasterSize, background);
    return framed;
}

QString StatusText(const QString &message)
{
    return message.isEmpty() ? QStringLiteral("Ready") : message;
}

QString CountsText(const QString &text)
{
    return QStringLiteral("Chars - %1, Bytes - %2").arg(text.size()).arg(EncoderBytes(text).size());
}

QString ScaleText(float scale)
{
    // Round half to even on the value times 100, as the status bar always has.
    const long double hundredths = std::nearbyint(static_cast<long double>(scale) * 100.0L);
    const double rounded = double(hundredths * 0.01L);
    return QLocale().toString(rounded, 'g', 15);
}

QString ImageSizeText(int width, int height, float scale)
{
    return QStringLiteral("%1x%2 px (scale: %3)").arg(width).arg(height).arg(ScaleText(scale));
}
