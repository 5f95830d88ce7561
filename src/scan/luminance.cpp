#include "luminance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The decoder's own RGB weights in fixed point (306 + 601 + 117 = 1024), so
// that a colour's luminance here is the grey level the decoder compares.
inline uchar Luma(unsigned r, unsigned g, unsigned b)
{
    return uchar((306 * r + 601 * g + 117 * b + 0x200) >> 10);
}

// Formats read pixel by pixel without a conversion: the window's framed
// images (RGB888), grey images and the usual 32-bit ones. Every other format
// is converted by Qt a band of rows at a time, so that a large image is never
// copied whole.
bool IsDirect(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

void LumaRow(const QImage &image, int y, uchar *out)
{
    const int width = image.width();
    const uchar *line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        std::memcpy(out, line, size_t(width));
        return;
    case QImage::Format_RGB888: {
        // A pixel like the one before it (modules are runs of them) takes its
        // luminance; a pixel's three bytes are read as one word, masked,
        // except the last pixel's, whose word would reach past the row.
        const uchar ownBytes[4] = {0xFF, 0xFF, 0xFF, 0}; // the word's first three bytes, in any byte order
        std::uint32_t own;
        std::memcpy(&own, ownBytes, sizeof own);
        std::uint32_t previous = ~own;
        uchar luma = 0;
        int x = 0;
        for (; x + 1 < width; ++x, line += 3) {
            std::uint32_t pixel;
            std::memcpy(&pixel, line, sizeof pixel);
            pixel &= own;
            if (pixel != previous) {
                previous = pixel;
                luma = Luma(line[0], line[1], line[2]);
            }
            out[x] = luma;
        }
        if (x < width)
            out[x] = Luma(line[0], line[1], line[2]);
        return;
    }
    case QImage::Format_RGB32: {
        const auto *px = reinterpret_cast<const QRgb *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = Luma(qRed(px[x]), qGreen(px[x]), qBlue(px[x]));
        return;
    }
    default: { // ARGB32_Premultiplied: over white, c + (255 - alpha)
        const auto *px = reinterpret_cast<const QRgb *>(line);
        for (int x = 0; x < width; ++x) {
            const unsigned white = 255u - unsigned(qAlpha(px[x]));
            out[x] = Luma(qRed(px[x]) + white, qGreen(px[x]) + white, qBlue(px[x]) + white);
        }
        return;
    }
    }
}

/// Rows of any image as luminance, converting other formats band by band.
class RowSource {
public:
    explicit RowSource(const QImage &image) : m_image(image), m_direct(IsDirect(image.format())) {}

    /// True when row `y` (from 1) holds the same bytes as the row above, so
    /// that its luminance is that row's: a symbol's rows repeat once per
    /// pixel of a module's height.
    bool SameAsAbove(int y) const
    {
        if (!m_direct)
            return false;
        const size_t bytes = size_t(m_image.width()) * size_t(m_image.depth() / 8);
        return std::memcmp(m_image.constScanLine(y), m_image.constScanLine(y - 1), bytes) == 0;
    }

    /// False when a band could not be converted (lack of memory).
    bool Row(int y, uchar *out)
    {
        if (m_direct) {
            LumaRow(m_image, y, out);
            return true;
        }
        if (m_band.isNull() || y < m_bandTop || y >= m_bandTop + m_band.height()) {
            constexpr int kBandRows = 64;
            m_bandTop = y;
            const int rows = std::min(kBandRows, m_image.height() - y);
            m_band = m_image.copy(0, y, m_image.width(), rows)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (m_band.isNull())
                return false;
        }
        LumaRow(m_band, y - m_bandTop, out);
        return true;
    }

private:
    const QImage &m_image;
    const bool m_direct;
    QImage m_band;
    int m_bandTop = 0;
};

/// The rows' luminance, `width` by `height`, into `bits` (lines `stride` apart).
bool FillFullSize(RowSource &rows, uchar *bits, size_t stride, size_t width, int height)
{
    for (int y = 0; y < height; ++y) {
        uchar *line = bits + size_t(y) * stride;
        if (y > 0 && rows.SameAsAbove(y))
            std::memcpy(line, line - stride, width);
        else if (!rows.Row(y, line))
            return false;
    }
    return true;
}

bool FillBoxAveraged(RowSource &rows, int sourceWidth, int factor, QImage &grey)
{
    std::vector<uchar> line(static_cast<size_t>(sourceWidth));
    std::vector<unsigned> sums(size_t(grey.width()));
    const unsigned area = unsigned(factor) * unsigned(factor);
    for (int y = 0; y < grey.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int k = 0; k < factor; ++k) {
            if (!rows.Row(y * factor + k, line.data()))
                return false;
            const uchar *p = line.data();
            for (unsigned &sum : sums) {
                for (int i = 0; i < factor; ++i)
                    sum += *p++;
            }
        }
        uchar *out = grey.scanLine(y);
        for (size_t x = 0; x < sums.size(); ++x)
            out[x] = uchar((sums[x] + area / 2) / area);
    }
    return true;
}

/// FillBoxAveraged for a grey image, read in place.
void BoxAverageGrey(const QImage &image, int factor, QImage &grey)
{
    const int width = grey.width();
    const int height = grey.height();
    const qsizetype stride = image.bytesPerLine();
    const unsigned area = unsigned(factor) * unsigned(factor);
    for (int y = 0; y < height; ++y) {
        uchar *out = grey.scanLine(y);
        const uchar *row = image.constScanLine(y * factor);
        if (factor == 2) {
            const uchar *below = row + stride;
            for (int x = 0; x < width; ++x, row += 2, below += 2)
                out[x] = uchar((unsigned(row[0]) + row[1] + below[0] + below[1] + 2) >> 2);
            continue;
        }
        for (int x = 0; x < width; ++x, row += factor) {
            unsigned sum = 0;
            const uchar *p = row;
            for (int k = 0; k < factor; ++k, p += stride)
                for (int i = 0; i < factor; ++i)
                    sum += p[i];
            out[x] = uchar((sum + area / 2) / area);
        }
    }
}

QImage MappedLuminance(const QImage &grey, const std::array<uchar, 256> &table)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return {};
    QImage out(grey.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *in = grey.constScanLine(y);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            o[x] = table[in[x]];
    }
    return out;
}

double RelativeLuminance(const QColor &colour)
{
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

int LumaOf(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return Luma(unsigned(rgb.red()), unsigned(rgb.green()), unsigned(rgb.blue()));
}

QImage ToLuminance(const QImage &image, int factor)
{
    if (image.isNull() || factor < 1)
        return {};
    const int width = image.width() / factor;
    const int height = image.height() / factor;
    if (width < 1 || height < 1)
        return {};
    QImage grey(width, height, QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    if (factor > 1 && image.format() == QImage::Format_Grayscale8) {
        BoxAverageGrey(image, factor, grey);
        return grey;
    }
    RowSource rows(image);
    const bool ok = factor == 1 ? FillFullSize(rows, grey.bits(), size_t(grey.bytesPerLine()), size_t(width), height)
                                : FillBoxAveraged(rows, image.width(), factor, grey);
    return ok ? grey : QImage();
}

bool ToLuminanceAt(const QImage &image, QImage &grey, int left, int top)
{
    if (image.isNull() || grey.format() != QImage::Format_Grayscale8 || left < 0 || top < 0
        || left + image.width() > grey.width() || top + image.height() > grey.height())
        return false;
    RowSource rows(image);
    const size_t stride = size_t(grey.bytesPerLine());
    return FillFullSize(rows, grey.bits() + size_t(top) * stride + size_t(left), stride, size_t(image.width()),
                        image.height());
}

QImage InvertedLuminance(const QImage &grey)
{
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(255 - v);
    return MappedLuminance(grey, table);
}

QImage StretchedLuminance(const QImage &grey, int dark, int light)
{
    if (dark == light)
        return {};
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v) {
        const int mapped = (v - dark) * 255 / (light - dark);
        table[size_t(v)] = uchar(std::clamp(mapped, 0, 255));
    }
    return MappedLuminance(grey, table);
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
