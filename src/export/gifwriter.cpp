#include "gifwriter.h"

#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "generation/transparency.h"

#include <QHash>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <gif_lib.h>

namespace {

/// The image as palette indices, one byte per pixel, rows top to bottom.
struct IndexedImage {
    std::vector<GifColorType> Palette;
    std::vector<GifByteType> Pixels;
};

/// The exact palette of an image of at most 256 colours, in order of first
/// appearance. False when the image has more.
bool IndexExactly(const QImage &rgb, IndexedImage &indexed)
{
    QHash<quint32, GifByteType> index;
    const int width = rgb.width();
    indexed.Pixels.resize(size_t(width) * size_t(rgb.height()));
    GifByteType *out = indexed.Pixels.data();
    // Symbols come in long runs of one colour: the hash is asked only when
    // the colour changes.
    quint32 lastKey = 0xFFFFFFFFu;
    GifByteType lastIndex = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const quint32 key = quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
            if (key != lastKey) {
                auto it = index.constFind(key);
                if (it == index.constEnd()) {
                    if (index.size() == 256)
                        return false;
                    it = index.insert(key, GifByteType(index.size()));
                    indexed.Palette.push_back(GifColorType{p[0], p[1], p[2]});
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
bool IndexByQuantising(const QImage &rgb, IndexedImage &indexed, int colours)
{
    const size_t count = size_t(rgb.width()) * size_t(rgb.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    size_t i = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3, ++i) {
            red[i] = p[0];
            green[i] = p[1];
            blue[i] = p[2];
        }
    }
    indexed.Palette.assign(256, GifColorType{0, 0, 0});
    indexed.Pixels.resize(count);
    if (GifQuantizeBuffer(unsigned(rgb.width()), unsigned(rgb.height()), &colours, red.data(), green.data(),
                          blue.data(), indexed.Pixels.data(), indexed.Palette.data()) == GIF_ERROR)
        return false;
    indexed.Palette.resize(size_t(colours));
    return true;
}

/// The palette entry of exactly `colour`; -1 when there is none.
int PaletteIndexOf(const std::vector<GifColorType> &palette, Rgb colour)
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
    const auto index = GifByteType(indexed.Palette.size());
    bool any = false;
    GifByteType *out = indexed.Pixels.data();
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
    indexed.Palette.push_back(GifColorType{background.Red, background.Green, background.Blue});
    return index;
}

/// The image indexed, and the palette index that is to be see-through (-1
/// for none): the background's entry when `seeThrough` is set.
int IndexImage(const QImage &rgb, const std::optional<Rgb> &seeThrough, IndexedImage &indexed,
               const QString &target)
{
    if (IndexExactly(rgb, indexed))
        return seeThrough ? PaletteIndexOf(indexed.Palette, *seeThrough) : -1;
    indexed = IndexedImage();
    // One entry stays free for the background when it is to be see-through.
    if (!IndexByQuantising(rgb, indexed, seeThrough ? 255 : 256))
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the colours could not be reduced")));
    return seeThrough ? SetAsideBackground(rgb, *seeThrough, indexed) : -1;
}

int GifWrite(GifFileType *gif, const GifByteType *data, int length)
{
    try {
        static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
        return length;
    } catch (...) {
        return 0; // giflib turns a short write into E_GIF_ERR_WRITE_FAILED
    }
}

void CloseGif(GifFileType *gif)
{
    int error = 0;
    EGifCloseFile(gif, &error);
}

/// A Graphics Control Extension that names `index` the transparent colour;
/// nothing else about the image changes (no delay, no disposal).
int PutTransparentIndex(GifFileType *gif, int index)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = index;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
}

QByteArray EncodeGif(const QImage &rgb, const std::optional<Rgb> &seeThrough, const QString &target)
{
    // The screen and image descriptors hold 16-bit sizes, which giflib would truncate.
    if (rgb.width() > 0xFFFF || rgb.height() > 0xFFFF)
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the image is too large for a GIF file")));
    IndexedImage indexed;
    const int transparentIndex = IndexImage(rgb, seeThrough, indexed, target);
    // giflib wants a power-of-two palette of at least two entries; the padding stays black.
    int paletteSize = 2;
    while (paletteSize < int(indexed.Palette.size()))
        paletteSize *= 2;
    indexed.Palette.resize(size_t(paletteSize), GifColorType{0, 0, 0});
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(paletteSize, indexed.Palette.data()), &GifFreeMapObject);
    if (!map)
        throw std::bad_alloc();

    QByteArray bytes;
    int openError = 0;
    std::unique_ptr<GifFileType, decltype(&CloseGif)> gif(EGifOpen(&bytes, &GifWrite, &openError), &CloseGif);
    if (!gif)
        throw ExportError(WriteErrorMessage(target, QString::fromLatin1(GifErrorString(openError))));
    const auto fail = [&](int error) {
        return ExportError(WriteErrorMessage(target, QString::fromLatin1(GifErrorString(error))));
    };
    // One image with the global palette and no animation. Only a
    // see-through background adds an extension block, which needs GIF89a;
    // otherwise the file stays GIF87a without any.
    if (transparentIndex >= 0)
        EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), rgb.width(), rgb.height(), 8, 0, map.get()) == GIF_ERROR
        || (transparentIndex >= 0 && PutTransparentIndex(gif.get(), transparentIndex) == GIF_ERROR)
        || EGifPutImageDesc(gif.get(), 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_ERROR)
        throw fail(gif->Error);
    GifPixelType *row = indexed.Pixels.data();
    for (int y = 0; y < rgb.height(); ++y, row += rgb.width()) {
        if (EGifPutLine(gif.get(), row, rgb.width()) == GIF_ERROR)
            throw fail(gif->Error);
    }
    int closeError = 0;
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR)
        throw fail(closeError);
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
