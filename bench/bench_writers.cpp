// Each export writer against the bare library call that writes the same
// pixels with the same settings, both into a file in one temporary folder:
//   writer/<format>  the program's writer (from the export format table)
//   bare/<format>    libjpeg, libpng, giflib or libtiff alone, writing with
//                    stdio / the library's own file calls; BMP and EMF have no
//                    library, so their reference is plain C: the header, then
//                    the rows reordered to blue, green, red with fwrite
// The image is the raster of the version 40 QR Code at scale 2 (708 x 708).
// Before each write, untimed, the file system is synced: the writers commit
// with fdatasync (QSaveFile), which on ext4 also waits for other files' dirty
// data, so without it a writer would pay for the reference's writes.
// After the last iteration both files are compared byte for byte; the result
// is the label ("same bytes"), so a reference that drifted from what the
// writer does shows. PNG is the exception by design: its reference is libpng
// at its defaults, what the writer used before it filtered and deflated the
// rows itself (same pixels, other bytes), so the ratio is the gain.
#include "benchcases.h"

#include "export/exportformat.h"
#include "generation/symbolgenerator.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

namespace {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenForWriting(const char *path)
{
    FilePtr file(std::fopen(path, "wb"));
    if (!file)
        std::perror(path);
    return file;
}

void PutLE16(std::vector<unsigned char> &out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutLE32(std::vector<unsigned char> &out, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// ============================================================ BMP and EMF: plain C

unsigned long DibRowBytes(int width)
{
    return (unsigned long)(width * 3 + 3) / 4 * 4;
}

void PutInfoHeader(std::vector<unsigned char> &out, int width, int height)
{
    PutLE32(out, 40);
    PutLE32(out, (unsigned long)width);
    PutLE32(out, (unsigned long)height);
    PutLE16(out, 1);
    PutLE16(out, 24);
    PutLE32(out, 0);
    PutLE32(out, DibRowBytes(width) * (unsigned long)height);
    for (int i = 0; i < 4; ++i)
        PutLE32(out, 0);
}

/// Bottom row first, blue, green, red, rows padded with zeros to 4 bytes.
bool WriteDibRows(FILE *file, const QImage &rgb)
{
    std::vector<unsigned char> row(DibRowBytes(rgb.width()), 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const unsigned char *src = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[size_t(x) * 3] = src[x * 3 + 2];
            row[size_t(x) * 3 + 1] = src[x * 3 + 1];
            row[size_t(x) * 3 + 2] = src[x * 3];
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return false;
    }
    return true;
}

bool BareBmp(const char *path, const QImage &rgb)
{
    const unsigned long pixels = DibRowBytes(rgb.width()) * (unsigned long)rgb.height();
    std::vector<unsigned char> header{'B', 'M'};
    PutLE32(header, 54 + pixels);
    PutLE32(header, 0);
    PutLE32(header, 54);
    PutInfoHeader(header, rgb.width(), rgb.height());
    FilePtr file = OpenForWriting(path);
    return file && std::fwrite(header.data(), 1, header.size(), file.get()) == header.size()
        && WriteDibRows(file.get(), rgb) && std::fclose(file.release()) == 0;
}

bool BareEmf(const char *path, const QImage &rgb)
{
    // The reference screen the writer falls back on without a GUI application:
    // 1920 x 1080 pixels over 508 x 285.75 mm.
    const int w = rgb.width();
    const int h = rgb.height();
    const unsigned long pixels = DibRowBytes(w) * (unsigned long)h;
    const unsigned long record = 80 + 40 + pixels;
    const unsigned long total = 108 + record + 20;
    const auto frame = [](long px, long mm, long screen) { return (px * mm * 100 + screen / 2) / screen; };
    std::vector<unsigned char> head;
    for (unsigned long v : {1ul, 108ul, 0ul, 0ul, (unsigned long)(w - 1), (unsigned long)(h - 1), 0ul, 0ul,
                            (unsigned long)frame(w, 508, 1920), (unsigned long)frame(h, 286, 1080), 0x464D4520ul,
                            0x00010000ul, total, 3ul})
        PutLE32(head, v);
    PutLE16(head, 1);
    PutLE16(head, 0);
    for (unsigned long v : {0ul, 0ul, 0ul, 1920ul, 1080ul, 508ul, 286ul, 0ul, 0ul, 0ul, 508000ul, 285750ul})
        PutLE32(head, v);
    for (unsigned long v : {81ul, record, 0ul, 0ul, (unsigned long)(w - 1), (unsigned long)(h - 1), 0ul, 0ul, 0ul,
                            0ul, (unsigned long)w, (unsigned long)h, 80ul, 40ul, 120ul, pixels, 0ul, 0x00CC0020ul,
                            (unsigned long)w, (unsigned long)h})
        PutLE32(head, v);
    PutInfoHeader(head, w, h);
    std::vector<unsigned char> tail;
    for (unsigned long v : {14ul, 20ul, 0ul, 16ul, 20ul})
        PutLE32(tail, v);
    FilePtr file = OpenForWriting(path);
    return file && std::fwrite(head.data(), 1, head.size(), file.get()) == head.size()
        && WriteDibRows(file.get(), rgb) && std::fwrite(tail.data(), 1, tail.size(), file.get()) == tail.size()
        && std::fclose(file.release()) == 0;
}

// ============================================================ JPEG: libjpeg

bool BareJpeg(const char *path, const QImage &rgb)
{
    FilePtr file = OpenForWriting(path);
    if (!file)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error); // its error_exit ends the process
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file.release()) == 0;
}

// ============================================================ PNG: libpng

bool BarePng(const char *path, const QImage &rgb)
{
    FilePtr file = OpenForWriting(path);
    if (!file)
        return false;
    // With no error handler libpng aborts on an error: enough for a benchmark.
    auto destroy = [](png_structp p) { png_destroy_write_struct(&p, nullptr); };
    std::unique_ptr<png_struct, decltype(destroy)> png(
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr), destroy);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png.get());
    auto destroyInfo = [&png](png_infop p) { png_destroy_info_struct(png.get(), &p); };
    std::unique_ptr<png_info, decltype(destroyInfo)> infoOwner(info, destroyInfo);
    png_init_io(png.get(), file.get());
    png_set_IHDR(png.get(), info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png.get(), info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png.get(), rgb.constScanLine(y));
    png_write_end(png.get(), nullptr);
    infoOwner.reset();
    png.reset();
    return std::fclose(file.release()) == 0;
}

// ============================================================ GIF: giflib

void CloseGif(GifFileType *gif)
{
    int error = 0;
    EGifCloseFile(gif, &error);
}

bool BareGif(const char *path, const QImage &rgb)
{
    // giflib takes palette indices: an exact palette in order of first
    // appearance, found the plain way (the last colour, then a linear search).
    const int w = rgb.width();
    const int h = rgb.height();
    std::vector<GifColorType> palette;
    std::vector<GifByteType> pixels(size_t(w) * size_t(h));
    GifByteType *out = pixels.data();
    int last = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char *p = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            if (last < 0 || palette[size_t(last)].Red != p[0] || palette[size_t(last)].Green != p[1]
                || palette[size_t(last)].Blue != p[2]) {
                last = -1;
                for (size_t i = 0; i < palette.size() && last < 0; ++i) {
                    if (palette[i].Red == p[0] && palette[i].Green == p[1] && palette[i].Blue == p[2])
                        last = int(i);
                }
                if (last < 0) {
                    if (palette.size() == 256)
                        return false;
                    palette.push_back(GifColorType{p[0], p[1], p[2]});
                    last = int(palette.size()) - 1;
                }
            }
            *out++ = GifByteType(last);
        }
    }
    int size = 2;
    while (size < int(palette.size()))
        size *= 2;
    palette.resize(size_t(size), GifColorType{0, 0, 0});
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(GifMakeMapObject(size, palette.data()),
                                                                           &GifFreeMapObject);
    int error = 0;
    std::unique_ptr<GifFileType, decltype(&CloseGif)> gif(EGifOpenFileName(path, false, &error), &CloseGif);
    if (!map || !gif || EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) == GIF_ERROR
        || EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_ERROR)
        return false;
    for (int y = 0; y < h; ++y) {
        if (EGifPutLine(gif.get(), pixels.data() + size_t(y) * size_t(w), w) == GIF_ERROR)
            return false;
    }
    return EGifCloseFile(gif.release(), &error) != GIF_ERROR;
}

// ============================================================ TIFF: libtiff

bool BareTiff(const char *path, const QImage &rgb)
{
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(path, "w"), &TIFFClose);
    if (!tif)
        return false;
    TIFF *t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(0xFFFFFFFF));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 100.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 100.0);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
    TIFFSetField(t, TIFFTAG_PAGENUMBER, 1, 1);
    TIFFSetField(t, TIFFTAG_PAGENAME, "Page 1");
    // PackBits leaves the row it is given as it is.
    for (int y = 0; y < rgb.height(); ++y) {
        if (TIFFWriteScanline(t, const_cast<uchar *>(rgb.constScanLine(y)), uint32_t(y), 0) == -1)
            return false;
    }
    return true;
}

// ============================================================ benchmarks

using BareWriter = bool (*)(const char *path, const QImage &rgb);

struct WriterCase {
    ExportFormat Format;
    const char *Name;
    const char *Extension;
    BareWriter Bare;
};

const WriterCase kWriters[] = {
    {ExportFormat::BMP, "bmp", ".bmp", &BareBmp},   {ExportFormat::JPG, "jpg", ".jpg", &BareJpeg},
    {ExportFormat::PNG, "png", ".png", &BarePng},   {ExportFormat::GIF, "gif", ".gif", &BareGif},
    {ExportFormat::TIFF, "tiff", ".tif", &BareTiff}, {ExportFormat::EMF, "emf", ".emf", &BareEmf},
};

QTemporaryDir *g_dir = nullptr;
int g_dirFd = -1;
QImage g_image;

void SyncUntimed(benchmark::State &state)
{
    state.PauseTiming();
    syncfs(g_dirFd);
    state.ResumeTiming();
}

QString PathFor(const char *who, const WriterCase &w)
{
    return g_dir->filePath(QString::fromLatin1(who) + QString::fromLatin1(w.Extension));
}

void CompareFiles(benchmark::State &state, const WriterCase &w)
{
    QFile ours(PathFor("writer", w));
    QFile bare(PathFor("bare", w));
    if (!ours.open(QIODevice::ReadOnly) || !bare.open(QIODevice::ReadOnly))
        return; // the other one has not run yet
    const QByteArray a = ours.readAll();
    const QByteArray b = bare.readAll();
    if (a == b) {
        state.SetLabel("same bytes");
        return;
    }
    // PNG: the same pixels are what is asked (see above), read back by Qt.
    if (std::strcmp(w.Extension, ".png") == 0) {
        const QImage x = QImage::fromData(a).convertToFormat(QImage::Format_RGB32);
        const QImage y = QImage::fromData(b).convertToFormat(QImage::Format_RGB32);
        if (!x.isNull() && x == y) {
            state.SetLabel("same pixels");
            return;
        }
    }
    state.SetLabel(QStringLiteral("DIFFERENT bytes (%1 vs %2)").arg(a.size()).arg(b.size()).toStdString());
}

void BM_Writer(benchmark::State &state, const WriterCase &w)
{
    const QString path = PathFor("writer", w);
    for (auto _ : state) {
        SyncUntimed(state);
        try {
            WriteExport(w.Format, path, ExportPicture{g_image});
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    CompareFiles(state, w);
}

void BM_Bare(benchmark::State &state, const WriterCase &w)
{
    const QByteArray path = QFile::encodeName(PathFor("bare", w));
    for (auto _ : state) {
        SyncUntimed(state);
        if (!w.Bare(path.constData(), g_image)) {
            state.SkipWithError("the library call failed");
            return;
        }
    }
    CompareFiles(state, w);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // No GUI application: the EMF writer then takes its fallback screen, which
    // the plain-C reference writes too.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir.errorString()));
        return 1;
    }
    g_dir = &dir;
    // Owned for the whole run; closed when the process ends.
    g_dirFd = open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    if (g_dirFd < 0) {
        std::perror("temporary folder");
        return 1;
    }
    ZintSymbolPtr symbol = NullSymbol();
    QString message;
    if (!GenerateSymbol(symbol, Version40Scale2().Settings(), Version40Scale2().Text, g_image, message)) {
        std::fprintf(stderr, "no symbol: %s\n", qPrintable(message));
        return 1;
    }
    for (const WriterCase &w : kWriters) {
        const std::string size = "_" + std::to_string(g_image.width()) + "px";
        benchmark::RegisterBenchmark(("writer/" + std::string(w.Name) + size).c_str(), BM_Writer, w)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("bare/" + std::string(w.Name) + size).c_str(), BM_Bare, w)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
