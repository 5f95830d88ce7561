// SaveAsTIFF with pictures of any size and colours, read back with libtiff.
//
// Every write succeeds, leaves exactly the target in the folder (no
// temporary file), and libtiff reads back an 8-bit RGB PackBits image of the
// same size holding exactly the pixels written.
//
// Input: width, height, the picture (see MakeFuzzPicture).
#include "export/exporterror.h"
#include "export/tiffwriter.h"
#include "fuzzimage.h"

#include <QFile>

#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// libtiff stores the value through an untyped variadic pointer, so the compiler cannot check T: it
// has to be the tag's own type, 32 bits for width and length, 16 for the others read here.
template <typename T> T Tag(TIFF *tif, uint32_t tag)
{
    T value{};
    FUZZ_CHECK(TIFFGetFieldDefaulted(tif, tag, &value) == 1, "a baseline tag is missing");
    return value;
}

void CheckReadBack(const QString &path, const QImage &expected)
{
    // The file is closed when `tif` goes out of scope, before the caller removes it.
    TiffPtr tif(TIFFOpen(QFile::encodeName(path).constData(), "r"), &TIFFClose);
    FUZZ_CHECK(tif, "libtiff cannot open the file written");
    FUZZ_CHECK(Tag<uint32_t>(tif.get(), TIFFTAG_IMAGEWIDTH) == uint32_t(expected.width()), "width");
    FUZZ_CHECK(Tag<uint32_t>(tif.get(), TIFFTAG_IMAGELENGTH) == uint32_t(expected.height()), "height");
    FUZZ_CHECK(Tag<uint16_t>(tif.get(), TIFFTAG_SAMPLESPERPIXEL) == 3, "samples per pixel");
    FUZZ_CHECK(Tag<uint16_t>(tif.get(), TIFFTAG_BITSPERSAMPLE) == 8, "bits per sample");
    FUZZ_CHECK(Tag<uint16_t>(tif.get(), TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_RGB, "photometric");
    FUZZ_CHECK(Tag<uint16_t>(tif.get(), TIFFTAG_COMPRESSION) == COMPRESSION_PACKBITS, "compression");
    FUZZ_CHECK(Tag<uint16_t>(tif.get(), TIFFTAG_PLANARCONFIG) == PLANARCONFIG_CONTIG, "planar configuration");
    FUZZ_CHECK(TIFFNumberOfStrips(tif.get()) == 1, "one strip");
    const size_t rowBytes = size_t(expected.width()) * 3;
    // TIFFReadScanline is given no buffer length, so this equality is what keeps it within `row`.
    FUZZ_CHECK(size_t(TIFFScanlineSize64(tif.get())) == rowBytes, "row size");
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; y < expected.height(); ++y) {
        FUZZ_CHECK(TIFFReadScanline(tif.get(), row.data(), uint32_t(y), 0) == 1, "a row cannot be read");
        // Only the pixel bytes are compared: a QImage line is padded to four bytes, a TIFF row is
        // not. At width 5 that is 15 of 16 bytes.
        FUZZ_CHECK(std::memcmp(row.data(), expected.constScanLine(y), rowBytes) == 0, "a row's pixels differ");
    }
    // Has to come last, since it moves libtiff on to the next directory; it returns 0 when there
    // is none.
    FUZZ_CHECK(!TIFFReadDirectory(tif.get()), "more than one page");
}

} // namespace

// Writes one picture, checks the folder's contents, then reads the file back against the expected
// pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int width = in.Range(1, 300);
    const int height = in.Range(1, 300);
    const FuzzPicture picture = MakeFuzzPicture(in, width, height);

    const QString path = FuzzOutputDir().filePath(QStringLiteral("fuzz.tif"));
    try {
        SaveAsTIFF(path, picture.Image);
    } catch (const ExportError &error) {
        // Prints the writer's reason before the check that always fails.
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        FUZZ_CHECK(false, "writing a valid picture failed");
    }
    FUZZ_CHECK(FuzzOutputFiles() == QStringList{QStringLiteral("fuzz.tif")}, "not exactly the target is left");
    CheckReadBack(path, picture.Expected);
    // Leaves the folder empty, as the next run's file list check expects.
    QFile::remove(path);
    return 0;
}
