#include "gifwriter.h"

#include "codecmodule.h"
#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "generation/transparency.h"

#include <QHash>

#include <optional>
#include <vector>

namespace {

/// The image as palette indices, one byte per pixel, rows top to bottom.
struct IndexedImage {
    std::vector<GifColour> Palette;
    std::vector<std::uint8_t> Pixels;
};

/// The exact palette of an image of at most 256 colours, in order of first
/// appearance. False when the image has more.
bool IndexExactly(const QImage &rgb, IndexedImage &indexed)
{
    QHash<quint32, std::uint8_t> index;
    const int width = rgb.width();
    indexed.Pixels.resize(size_t(width) * size_t(rgb.height()));
    std::uint8_t *out = indexed.Pixels.data();
    // Symbols come in long runs of one colour: the hash is asked only when
    // the colour changes.
    quint32 lastKey = 0xFFFFFFFFu;
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const quint32 key = quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
            if (key != lastKey) {
                auto it = index.constFind(key);
                if (it == index.constEnd()) {
                    if (index.size() == 256)
                        return false;
                    it = index.insert(key, std::uint8_t(index.size()));
                    indexed.Palette.push_back(GifColour{p[0], p[1], p[2]});
                }
                lastKey = key;
                lastIndex = *it;
            }
            *out++ = lastIndex;
        }
    }
    return true;
}

/// More than 256 colours: giflib's median-cut quantiser picks a palette of
/// at most `colours` entries.
bool IndexByQuantising(const CodecTable &codecs, const QImage &rgb, IndexedImage &indexed, int colours)
{
    const size_t count = size_t(rgb.width()) * size_t(rgb.height());
    std::vector<std::uint8_t> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3, ++i) {
            red[i] = p[0];
            green[i] = p[1];
            blue[i] = p[2];
        }
    }
    indexed.Palette.assign(256, GifColour{0, 0, 0});
    indexed.Pixels.resize(count);
    if (!codecs.QuantizeGif(rgb.width(), rgb.height(), colours, red.data(), green.data(), blue.data(),
                            indexed.Pixels.data(), indexed.Palette.data()))
        return false;
    indexed.Palette.resize(size_t(colours));
    return true;
}

/// The palette entry of exactly `colour`; -1 when there is none.
int PaletteIndexOf(const std::vector<GifColour> &palette, Rgb colour)
{
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].Red == colour.Red && palette[i].Green == colour.Green && palette[i].Blue == colour.Blue)
            return int(i);
    }
    return -1;
}

/// After quantising: a palette entry of its own for the background colour,
/// taken by every background pixel, so that no other colour shares it. The
/// entry's index; -1 (and no entry) when no pixel is background.
int SetAsideBackground(const QImage &rgb, Rgb background, IndexedImage &indexed)
{
    const auto index = std::uint8_t(indexed.Palette.size());
    bool any = false;
    std::uint8_t *out = indexed.Pixels.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3, ++out) {
            if (IsBackgroundPixel(p, background)) {
                *out = index;
                any = true;
            }
        }
    }
    if (!any)
        return -1;
    indexed.Palette.push_back(GifColour{background.Red, background.Green, background.Blue});
    return index;
}

/// The image indexed, and the palette index that is to be see-through (-1
/// for none): the background's entry when `seeThrough` is set.
int IndexImage(const CodecTable &codecs, const QImage &rgb, const std::optional<Rgb> &seeThrough,
               IndexedImage &indexed, const QString &target)
{
    if (IndexExactly(rgb, indexed))
        return seeThrough ? PaletteIndexOf(indexed.Palette, *seeThrough) : -1;
    indexed = IndexedImage();
    // One entry stays free for the background when it is to be see-through.
    if (!IndexByQuantising(codecs, rgb, indexed, seeThrough ? 255 : 256))
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the colours could not be reduced")));
    return seeThrough ? SetAsideBackground(rgb, *seeThrough, indexed) : -1;
}

QByteArray EncodeGif(const QImage &rgb, const std::optional<Rgb> &seeThrough, const QString &target)
{
    const CodecTable &codecs = Codecs(target);
    // The screen and image descriptors hold 16-bit sizes, which giflib would truncate.
    if (rgb.width() > 0xFFFF || rgb.height() > 0xFFFF)
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the image is too large for a GIF file")));
    IndexedImage indexed;
    const int transparentIndex = IndexImage(codecs, rgb, seeThrough, indexed, target);
    // giflib wants a power-of-two palette of at least two entries; the padding stays black.
    int paletteSize = 2;
    while (paletteSize < int(indexed.Palette.size()))
        paletteSize *= 2;
    indexed.Palette.resize(size_t(paletteSize), GifColour{0, 0, 0});
    const GifPicture picture{rgb.width(), rgb.height(), std::move(indexed.Palette), indexed.Pixels.data(),
                             transparentIndex};
    QByteArray bytes;
    QString error;
    if (!codecs.EncodeGif(picture, bytes, error))
        throw ExportError(WriteErrorMessage(target, error));
    return bytes;
}

} // namespace

void WriteGIF(const ExportTarget &target, const ExportPicture &picture)
{
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    const std::optional<Rgb> seeThrough =
        picture.Transparent ? std::optional<Rgb>(ChannelsOf(picture.Background)) : std::nullopt;
    WriteFileSafely(target.Path, EncodeGif(rgb, seeThrough, target.Path), target.Flush);
}

void SaveAsGIF(const QString &path, const QImage &image) { WriteExport(ExportFormat::GIF, path, ExportPicture{image}); }
