// tessaly-codecs.so: libtiff, giflib and libjpeg behind the table of
// export/codecmodule.h, opened by the export layer on the first TIFF, GIF or
// JPEG file.
#include "export/codecmodule.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <gif_lib.h>
#include <tiffio.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

static_assert(sizeof(GifColour) == sizeof(GifColorType) && alignof(GifColour) == alignof(GifColorType),
              "a palette entry is giflib's");

namespace {

// ---- libjpeg ----
//
// libjpeg reports errors by longjmp: the setjmp sits in a small function that
// owns no object with a destructor, and everything it touches lives in the
// caller, so a longjmp skips no C++ cleanup. The output callback catches C++
// exceptions itself and turns them into the library's own error path, because
// no exception may unwind through C frames.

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
bool CompressJpeg(jpeg_compress_struct &cinfo, JpegErrorTrap &trap, JpegSink &sink, const QImage &rgb, int dpi)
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
    if (dpi > 0) {
        cinfo.density_unit = 1; // dots per inch
        cinfo.X_density = UINT16(dpi);
        cinfo.Y_density = UINT16(dpi);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg reads the row and never writes to it.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

bool EncodeJpeg(const QImage &rgb, int dpi, QByteArray &bytes, QString &error)
{
    jpeg_compress_struct cinfo{};
    // Zero-initialised, cinfo may be destroyed whether or not libjpeg got as
    // far as creating it.
    const std::unique_ptr<jpeg_compress_struct, decltype(&jpeg_destroy_compress)> owner(&cinfo,
                                                                                      &jpeg_destroy_compress);
    JpegErrorTrap trap{};
    JpegSink sink{};
    sink.bytes = &bytes;
    if (CompressJpeg(cinfo, trap, sink, rgb, dpi))
        return true;
    error = QString::fromLocal8Bit(trap.message);
    return false;
}

// ---- giflib ----

bool QuantizeGif(int width, int height, int &colours, std::uint8_t *red, std::uint8_t *green, std::uint8_t *blue,
                 std::uint8_t *indices, GifColour *palette)
{
    return GifQuantizeBuffer(unsigned(width), unsigned(height), &colours, red, green, blue, indices,
                             reinterpret_cast<GifColorType *>(palette))
           != GIF_ERROR;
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

bool EncodeGif(const GifPicture &picture, QByteArray &bytes, QString &error)
{
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(int(picture.Palette.size()), reinterpret_cast<const GifColorType *>(picture.Palette.data())),
        &GifFreeMapObject);
    if (!map)
        throw std::bad_alloc();

    int openError = 0;
    std::unique_ptr<GifFileType, decltype(&CloseGif)> gif(EGifOpen(&bytes, &GifWrite, &openError), &CloseGif);
    const auto fail = [&error](int code) {
        error = QString::fromLatin1(GifErrorString(code));
        return false;
    };
    if (!gif)
        return fail(openError);
    // One image with the global palette and no animation. Only a
    // see-through background adds an extension block, which needs GIF89a;
    // otherwise the file stays GIF87a without any.
    const int transparentIndex = picture.TransparentIndex;
    if (transparentIndex >= 0)
        EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), picture.Width, picture.Height, 8, 0, map.get()) == GIF_ERROR
        || (transparentIndex >= 0 && PutTransparentIndex(gif.get(), transparentIndex) == GIF_ERROR)
        || EGifPutImageDesc(gif.get(), 0, 0, picture.Width, picture.Height, false, nullptr) == GIF_ERROR)
        return fail(gif->Error);
    // giflib reads the rows and never writes to them.
    auto *row = const_cast<GifPixelType *>(picture.Pixels);
    for (int y = 0; y < picture.Height; ++y, row += picture.Width) {
        if (EGifPutLine(gif.get(), row, picture.Width) == GIF_ERROR)
            return fail(gif->Error);
    }
    int closeError = 0;
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR)
        return fail(closeError);
    return true;
}

// ---- libtiff ----

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

void SetTags(TIFF *tif, const TiffPage &page)
{
    char pageName[32];
    std::snprintf(pageName, sizeof pageName, "Page %d", 1);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.Samples);
    if (page.Alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(0xFFFFFFFF));
    switch (page.Model) {
    case ColourModel::Rgb:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        break;
    case ColourModel::Gray:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        break;
    case ColourModel::Cmyk:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        break;
    }
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const double resolution = page.Dpi > 0 ? double(page.Dpi) : 100.0;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, resolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, resolution);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, 1, 1);
    TIFFSetField(tif, TIFFTAG_PAGENAME, pageName);
}

TiffOutcome WriteTiff(const char *path, const TiffPage &page, const std::function<std::uint8_t *(int y)> &row,
                      int &openError)
{
    errno = 0;
    TiffPtr tif(TIFFOpen(path, "w"), &TIFFClose);
    if (!tif) {
        openError = errno;
        return TiffOutcome::CannotOpen;
    }
    SetTags(tif.get(), page);
    for (int y = 0; y < page.Height; ++y) {
        if (TIFFWriteScanline(tif.get(), row(y), uint32_t(y), 0) == -1)
            return TiffOutcome::RowRefused;
    }
    return TiffOutcome::Written;
}

const CodecTable kTable{kCodecTableVersion, &EncodeJpeg, &QuantizeGif, &EncodeGif, &WriteTiff};

} // namespace

extern "C" __attribute__((visibility("default"))) const CodecTable *tessaly_codec_table()
{
    return &kTable;
}
