#include "rasterwriters.h"

#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "generation/transparency.h"

#include <QHash>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <gif_lib.h>
#include <png.h>

// Every writer encodes the whole file into memory and hands it to
// WriteFileSafely, so nothing touches the disk until the data is complete.
//
// libjpeg and libpng report errors by longjmp. Each keeps its setjmp in a
// small function that owns no object with a destructor, and everything those
// functions touch lives in the caller, so a longjmp skips no C++ cleanup. The
// output callbacks catch C++ exceptions themselves and turn them into the C
// library's own error path, because no exception may unwind through C frames.

// ============================================================ BMP

namespace {

// Every raster format here is encoded whole in memory and then put in place
// by the safe write.
void WriteEncoded(const ExportTarget &target, const ExportPicture &picture,
                  QByteArray (*encode)(const QImage &rgb, const QString &target))
{
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    WriteFileSafely(target.Path, encode(rgb, target.Path), target.Flush);
}

} // namespace

namespace {

QByteArray EncodeBmp(const QImage &rgb, const QString &)
{
    constexpr quint32 fileHeaderSize = 14;
    const quint32 pixelOffset = fileHeaderSize + DibInfoHeaderSize;
    const qint64 fileSize = pixelOffset + DibPixelBytes(rgb.size());
    QByteArray out;
    out.reserve(qsizetype(fileSize));
    out.append("BM", 2);
    AppendLE32(out, quint32(fileSize));
    AppendLE32(out, 0); // bfReserved1, bfReserved2
    AppendLE32(out, pixelOffset);
    AppendDibInfoHeader(out, rgb.size());
    AppendDibPixels(out, rgb);
    return out;
}

} // namespace

void WriteBMP(const ExportTarget &target, const ExportPicture &picture) { WriteEncoded(target, picture, &EncodeBmp); }
void SaveAsBMP(const QString &path, const QImage &image) { WriteExport(ExportFormat::BMP, path, ExportPicture{image}); }

// ============================================================ JPEG

namespace {

struct JpegErrorTrap {
    jpeg_error_mgr pub; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegSink {
    jpeg_destination_mgr pub; // first member, as above
    QByteArray *bytes;
    JOCTET buffer[16384];
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto *trap = reinterpret_cast<JpegErrorTrap *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, trap->message);
    std::longjmp(trap->jump, 1);
}

void JpegInitSink(j_compress_ptr cinfo)
{
    auto *sink = reinterpret_cast<JpegSink *>(cinfo->dest);
    sink->pub.next_output_byte = sink->buffer;
    sink->pub.free_in_buffer = sizeof sink->buffer;
}

void JpegAppend(j_compress_ptr cinfo, size_t length)
{
    auto *sink = reinterpret_cast<JpegSink *>(cinfo->dest);
    bool appended = true;
    try {
        sink->bytes->append(reinterpret_cast<const char *>(sink->buffer), qsizetype(length));
    } catch (...) {
        appended = false;
    }
    if (!appended) {
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

boolean JpegEmptySink(j_compress_ptr cinfo)
{
    // libjpeg's contract: the whole buffer is full, whatever free_in_buffer says.
    JpegAppend(cinfo, sizeof JpegSink::buffer);
    JpegInitSink(cinfo);
    return TRUE;
}

void JpegTermSink(j_compress_ptr cinfo)
{
    JpegAppend(cinfo, sizeof JpegSink::buffer - cinfo->dest->free_in_buffer);
}

// Returns false with trap.message set when libjpeg fails. cinfo, trap and sink
// belong to the caller, which also destroys cinfo; this frame holds nothing a
// longjmp could skip.
bool CompressJpeg(jpeg_compress_struct &cinfo, JpegErrorTrap &trap, JpegSink &sink, const QImage &rgb)
{
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = &JpegErrorExit;
    if (setjmp(trap.jump))
        return false;
    jpeg_create_compress(&cinfo);
    sink.pub.init_destination = &JpegInitSink;
    sink.pub.empty_output_buffer = &JpegEmptySink;
    sink.pub.term_destination = &JpegTermSink;
    cinfo.dest = &sink.pub;

    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults give a baseline, sequential YCbCr JFIF file; only the
    // quality differs from them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg reads the row and never writes to it.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

QByteArray EncodeJpeg(const QImage &rgb, const QString &target)
{
    QByteArray bytes;
    jpeg_compress_struct cinfo{};
    // Zero-initialised, cinfo may be destroyed whether or not libjpeg got as
    // far as creating it.
    const std::unique_ptr<jpeg_compress_struct, decltype(&jpeg_destroy_compress)> owner(&cinfo,
                                                                                      &jpeg_destroy_compress);
    JpegErrorTrap trap{};
    JpegSink sink{};
    sink.bytes = &bytes;
    if (!CompressJpeg(cinfo, trap, sink, rgb))
        throw ExportError(WriteErrorMessage(target, QString::fromLocal8Bit(trap.message)));
    return bytes;
}

} // namespace

void WriteJPG(const ExportTarget &target, const ExportPicture &picture) { WriteEncoded(target, picture, &EncodeJpeg); }
void SaveAsJPG(const QString &path, const QImage &image) { WriteExport(ExportFormat::JPG, path, ExportPicture{image}); }

// ============================================================ PNG

namespace {

struct PngErrorTrap {
    char message[256];
    char warning[256]; ///< the last warning: libpng often names the cause in one before its error
};

void PngError(png_structp png, png_const_charp message)
{
    auto *trap = static_cast<PngErrorTrap *>(png_get_error_ptr(png));
    std::snprintf(trap->message, sizeof trap->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message)
{
    auto *trap = static_cast<PngErrorTrap *>(png_get_error_ptr(png));
    std::snprintf(trap->warning, sizeof trap->warning, "%s", message);
}

void PngWrite(png_structp png, png_bytep data, size_t length)
{
    auto *bytes = static_cast<QByteArray *>(png_get_io_ptr(png));
    bool appended = true;
    try {
        bytes->append(reinterpret_cast<const char *>(data), qsizetype(length));
    } catch (...) {
        appended = false;
    }
    if (!appended)
        png_error(png, "out of memory");
}

void PngFlush(png_structp) {}

// Returns false when libpng fails (the message is in the error trap). The
// structures belong to the caller; this frame holds nothing a longjmp could skip.
// `pixels` is RGB888 (colour type 2) or RGBA8888 (colour type 6): both hold
// their bytes in the order PNG wants.
bool WritePngImage(png_structp png, png_infop info, const QImage &pixels, int colourType)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Only IHDR is filled in, so the file holds no ancillary chunk.
    png_set_IHDR(png, info, png_uint_32(pixels.width()), png_uint_32(pixels.height()), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height(); ++y)
        png_write_row(png, pixels.constScanLine(y));
    png_write_end(png, nullptr);
    return true;
}

QByteArray EncodePng(const QImage &pixels, const QString &target)
{
    const int colourType = pixels.format() == QImage::Format_RGBA8888 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    QByteArray bytes;
    PngErrorTrap trap{};
    auto destroyWrite = [](png_structp p) { png_destroy_write_struct(&p, nullptr); };
    std::unique_ptr<png_struct, decltype(destroyWrite)> png(
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, &PngError, &PngWarning), destroyWrite);
    if (!png)
        throw std::bad_alloc();
    struct DestroyInfo {
        png_structp png;
        void operator()(png_infop p) const { png_destroy_info_struct(png, &p); }
    };
    std::unique_ptr<png_info, DestroyInfo> info(png_create_info_struct(png.get()), DestroyInfo{png.get()});
    if (!info)
        throw std::bad_alloc();
    png_set_write_fn(png.get(), &bytes, &PngWrite, &PngFlush);
    if (!WritePngImage(png.get(), info.get(), pixels, colourType)) {
        QString reason = QString::fromLatin1(trap.message);
        if (trap.warning[0] != '\0')
            reason += QStringLiteral(" (%1)").arg(QString::fromLatin1(trap.warning));
        throw ExportError(WriteErrorMessage(target, reason));
    }
    return bytes;
}

} // namespace

void WritePNG(const ExportTarget &target, const ExportPicture &picture)
{
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    WriteFileSafely(target.Path,
                    EncodePng(picture.Transparent ? WithTransparentBackground(rgb, picture.Background) : rgb,
                              target.Path),
                    target.Flush);
}

void SaveAsPNG(const QString &path, const QImage &image) { WriteExport(ExportFormat::PNG, path, ExportPicture{image}); }

// ============================================================ GIF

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
