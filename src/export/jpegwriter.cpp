#include "jpegwriter.h"

#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors by longjmp: the setjmp sits in a small function that
// owns no object with a destructor, and everything it touches lives in the
// caller, so a longjmp skips no C++ cleanup. The output callback catches C++
// exceptions itself and turns them into the library's own error path, because
// no exception may unwind through C frames.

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

QByteArray EncodeJpeg(const QImage &rgb, int dpi, const QString &target)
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
    if (!CompressJpeg(cinfo, trap, sink, rgb, dpi))
        throw ExportError(WriteErrorMessage(target, QString::fromLocal8Bit(trap.message)));
    return bytes;
}

} // namespace

void WriteJPG(const ExportTarget &target, const ExportPicture &picture)
{
    // Encoded whole in memory, then put in place by the safe write.
    WriteFileSafely(target.Path, EncodeJpeg(Rgb888ForWriting(picture.Framed, target.Path), picture.Dpi, target.Path),
                    target.Flush);
}
void SaveAsJPG(const QString &path, const QImage &image) { WriteExport(ExportFormat::JPG, path, ExportPicture{image}); }
