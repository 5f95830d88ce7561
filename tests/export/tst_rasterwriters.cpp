/*
 * Checks the BMP, PNG, GIF and JPEG writers by reading their files back with readers that share no
 * code with them: a hand-written BMP parser, libpng, giflib and libjpeg. Each symbol test draws a
 * symbol, saves it into the shared temporary folder, checks the file's structure, compares the
 * pixels and finally decodes the symbol. BMP, PNG and GIF must return the symbol's pixels exactly,
 * while JPEG is held to a small mean difference. Further tables try other pixel formats, rows that
 * repeat and colour counts around the GIF limit of 256.
 */
#include "decode.h"
#include "export/rasterwriters.h"
#include "writertestsupport.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// ------------------------------------------------------------ readers

/// A BMP file parsed by hand: the header fields the writer promises.
struct BmpFile {
    QByteArray Magic;
    quint32 FileSize = 0, PixelOffset = 0, InfoSize = 0, Compression = 0, ImageSize = 0;
    qint32 Width = 0, Height = 0;
    quint16 Planes = 0, BitCount = 0;
    QImage Pixels; ///< rows read bottom-up from PixelOffset, blue-green-red
};

// Fills the header fields whatever they hold and leaves Pixels null when the sizes make no sense,
// so the caller's comparisons report what is wrong.
BmpFile ParseBmp(const QByteArray &bytes)
{
    BmpFile bmp;
    bmp.Magic = bytes.left(2);
    bmp.FileSize = LE32(bytes, 2);
    bmp.PixelOffset = LE32(bytes, 10);
    bmp.InfoSize = LE32(bytes, 14);
    bmp.Width = LEi32(bytes, 18);
    bmp.Height = LEi32(bytes, 22);
    bmp.Planes = LE16(bytes, 26);
    bmp.BitCount = LE16(bytes, 28);
    bmp.Compression = LE32(bytes, 30);
    bmp.ImageSize = LE32(bytes, 34);
    // Rows are padded to a multiple of four bytes: 21 pixels take 63 bytes and are stored in 64.
    // The wide type keeps the products below from overflowing an int.
    const qsizetype stride = (qsizetype(bmp.Width) * 3 + 3) / 4 * 4;
    // The sides are tested first, so a zero or negative one never reaches the image or the loops.
    // That also turns away top-down files, which have a negative height.
    if (bmp.Width <= 0 || bmp.Height <= 0 || bmp.PixelOffset + stride * bmp.Height > bytes.size())
        return bmp;
    bmp.Pixels = QImage(bmp.Width, bmp.Height, QImage::Format_RGB888);
    for (int y = 0; y < bmp.Height; ++y) {
        // The file starts with the bottom row, so row 0 of the image is the last one stored.
        const char *src = bytes.constData() + bmp.PixelOffset + stride * (bmp.Height - 1 - y);
        uchar *dst = bmp.Pixels.scanLine(y);
        for (int x = 0; x < bmp.Width; ++x) {
            dst[3 * x] = uchar(src[3 * x + 2]);
            dst[3 * x + 1] = uchar(src[3 * x + 1]);
            dst[3 * x + 2] = uchar(src[3 * x]);
        }
    }
    return bmp;
}

/// Decodes a PNG with libpng's simplified API, as 8-bit RGB.
QImage ReadPng(const QString &path)
{
    // The simplified API needs a zeroed structure with its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, QFile::encodeName(path).constData()))
        return QImage();
    // Set between the two calls: the first reports the file's own format, and this asks the second
    // to convert to RGB.
    image.format = PNG_FORMAT_RGB;
    QImage rgb(int(image.width), int(image.height), QImage::Format_RGB888);
    // The stride is passed because QImage pads its rows to four bytes; packed rows would slant the
    // picture at most widths.
    if (!png_image_finish_read(&image, nullptr, rgb.bits(), png_int_32(rgb.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return QImage();
    }
    return rgb;
}

/// What libjpeg reports about a JPEG file, and its pixels.
struct JpegFile {
    bool Read = false;
    bool Jfif = false;
    // Starts as true so that a file that was never read cannot pass for a baseline one.
    bool Progressive = true;
    J_COLOR_SPACE ColorSpace = JCS_UNKNOWN;
    int Components = 0;
    bool QualityHundred = false; ///< every quantisation step is 1
    QImage Pixels;
};

// The library knows only the address of pub. It has to stay the first member, because
// JpegReadError casts that address back to the whole structure.
struct JpegReadTrap {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. An error handler may not return to
// the library, so it jumps back to the setjmp in DecompressJpeg.
void JpegReadError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegReadTrap *>(cinfo->err)->jump, 1);
}

// cinfo, trap and result belong to the caller; no object with a destructor is
// alive in this frame while libjpeg runs, so its longjmp skips no cleanup.
bool DecompressJpeg(jpeg_decompress_struct &cinfo, JpegReadTrap &trap, const QByteArray &bytes, JpegFile &result)
{
    // The handler is installed before jpeg_create_decompress, which can itself report an error
    // through it.
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = &JpegReadError;
    // Gives 0 when first passed and 1 after a jump from JpegReadError. It must be armed before the
    // first call that can fail.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this memory, so bytes has to outlive the decompression.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    result.Jfif = cinfo.saw_JFIF_marker;
    result.Progressive = cinfo.progressive_mode;
    result.ColorSpace = cinfo.jpeg_color_space;
    result.Components = cinfo.num_components;
    result.QualityHundred = true;
    // Unused table slots are null; the loop condition below skips them.
    for (JQUANT_TBL *table : cinfo.quant_tbl_ptrs) {
        for (int i = 0; table && i < DCTSIZE2; ++i)
            result.QualityHundred = result.QualityHundred && table->quantval[i] == 1;
    }
    // Reading the header picks a default output colour space, so the choice has to come after it
    // and before decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    result.Pixels = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and selects
    // the next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = result.Pixels.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

JpegFile ReadJpeg(const QByteArray &bytes)
{
    JpegFile result;
    // Zeroed so that jpeg_destroy_decompress finds nothing to free if creation itself fails.
    jpeg_decompress_struct cinfo{};
    JpegReadTrap trap{};
    result.Read = DecompressJpeg(cinfo, trap, bytes, result);
    return result;
}

/// The first start-of-frame marker of a JPEG file (0xC0 baseline, 0xC2 progressive).
int FirstFrameMarker(const QByteArray &bytes)
{
    // Skips the two-byte start-of-image marker.
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const int marker = uchar(bytes[at + 1]);
        // Three codes in this range are no frames: 0xC4 holds Huffman tables, 0xC8 is reserved and
        // 0xCC sets up arithmetic coding.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        // The stored length counts its own two bytes but not the marker: a segment of length 16 at
        // offset 2 is followed by the next marker at 20.
        at += 2 + qFromBigEndian<quint16>(bytes.constData() + at + 2);
    }
    return -1;
}

using GifPtr = std::unique_ptr<GifFileType, void (*)(GifFileType *)>;

// Returns null both when the file cannot be opened and when its contents cannot be read. The
// deleter closes the file in the second case too.
GifPtr ReadGif(const QString &path)
{
    int error = 0;
    GifPtr gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error),
               [](GifFileType *g) { int e = 0; DGifCloseFile(g, &e); });
    if (gif && DGifSlurp(gif.get()) == GIF_ERROR)
        gif.reset();
    return gif;
}

/// The pixels of the GIF's single image through the palette it uses.
QImage GifPixels(const GifFileType &gif)
{
    // Needs at least one image, so the tests check ImageCount before they call this. A palette of
    // the image's own takes precedence over the shared one.
    const SavedImage &saved = gif.SavedImages[0];
    const ColorMapObject *map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif.SColorMap;
    const int width = saved.ImageDesc.Width;
    const int height = saved.ImageDesc.Height;
    QImage rgb(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *dst = rgb.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Indices are packed with one byte a pixel and no padding, unlike QImage rows, hence
            // the product with width.
            const GifColorType &c = map->Colors[saved.RasterBits[y * width + x]];
            dst[3 * x] = c.Red;
            dst[3 * x + 1] = c.Green;
            dst[3 * x + 2] = c.Blue;
        }
    }
    return rgb;
}

QSet<QRgb> ColoursOf(const QImage &image)
{
    QSet<QRgb> colours;
    // In RGB32 every pixel reads as opaque, so equal colours cannot differ in alpha.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours;
}

/// `count` (at most 2048) distinct colours in runs of two pixels over 64 x 64.
QImage StripedImage(int count)
{
    QImage image(64, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 64 * 64 pixels in runs of two make 2048 runs, which is why count may not be larger:
            // later colours would never be drawn.
            const int i = (y * 64 + x) / 2 % count;
            // The index is split into three 4-bit digits, each spread from 0..15 to 0..255. Index
            // 300 has the digits 12, 2 and 1 and gives 204, 34, 17, so different indices always
            // give different colours.
            image.setPixel(x, y, qRgb((i & 15) * 17, (i >> 4 & 15) * 17, (i >> 8 & 15) * 17));
        }
    return image;
}

// The mean is taken over all colour bytes, on a scale of 0 to 255. The loops run over the first
// image's size, so the second must be at least as large.
double MeanAbsoluteDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    // The product is formed in double and cannot overflow an int.
    return sum / (double(x.width()) * x.height() * 3);
}

} // namespace

class TestRasterWriters : public QObject {
    Q_OBJECT

private slots:
    void bmp_data() { AddSymbolRows(); }
    void bmp();
    void png_data() { AddSymbolRows(); }
    void png();
    void pngFromOtherFormats_data();
    void pngFromOtherFormats();
    void pngRepeatedRows_data();
    void pngRepeatedRows();
    void gif_data() { AddSymbolRows(); }
    void gif();
    void gifPalette_data();
    void gifPalette();
    void jpg_data() { AddSymbolRows(); }
    void jpg();

private:
    QTemporaryDir m_dir;
};

void TestRasterWriters::bmp()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text);
    QVERIFY(!image.isNull());
    const QString path = m_dir.filePath(QStringLiteral("symbol.bmp"));
    SaveAsBMP(path, image);

    const QByteArray bytes = ReadFileBytes(path);
    const BmpFile bmp = ParseBmp(bytes);
    // Worked out from the source image and not from the parsed header, so a wrong width in the
    // file cannot hide a wrong size.
    const quint32 stride = (quint32(image.width()) * 3 + 3) / 4 * 4;
    QCOMPARE(bmp.Magic, QByteArray("BM"));
    QCOMPARE(bmp.FileSize, quint32(bytes.size()));
    // 14 bytes of file header and 40 of info header; the pixels follow at once.
    QCOMPARE(bmp.PixelOffset, 54u);
    QCOMPARE(bmp.InfoSize, 40u);
    QCOMPARE(bmp.Width, image.width());
    QCOMPARE(bmp.Height, image.height()); // positive: bottom-up
    QCOMPARE(bmp.Planes, quint16(1));
    QCOMPARE(bmp.BitCount, quint16(24));
    QCOMPARE(bmp.Compression, 0u);
    QCOMPARE(bmp.ImageSize, stride * quint32(image.height()));
    QCOMPARE(quint32(bytes.size()), 54 + stride * quint32(image.height()));
    QCOMPARE(bmp.Pixels, image);

    // A second opinion from Qt's own BMP reader, in case ParseBmp and the writer share a mistake.
    const QImage loaded = QImage(path, "BMP").convertToFormat(QImage::Format_RGB888);
    QCOMPARE(loaded, image);
    const Decoded decoded = DecodeSymbol(loaded);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestRasterWriters::png()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text);
    QVERIFY(!image.isNull());
    const QString path = m_dir.filePath(QStringLiteral("symbol.png"));
    SaveAsPNG(path, image);

    const QByteArray bytes = ReadFileBytes(path);
    const QByteArrayList chunks = PngChunkTypes(bytes);
    QVERIFY2(chunks.size() >= 3, chunks.join(' ').constData());
    QCOMPARE(chunks.first(), QByteArray("IHDR"));
    QCOMPARE(chunks.last(), QByteArray("IEND"));
    // Nothing but image data may stand between the first and last chunk, so any text, gamma or
    // resolution chunk fails the test.
    for (qsizetype i = 1; i < chunks.size() - 1; ++i)
        QVERIFY2(chunks[i] == "IDAT", chunks.join(' ').constData());

    // IHDR data starts at byte 16: width, height, depth, colour type,
    // compression, filter, interlace.
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 16), quint32(image.width()));
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 20), quint32(image.height()));
    // Depth 8, colour type 2 for RGB, no interlacing. The length is given because the zeros would
    // otherwise end the array.
    QCOMPARE(bytes.mid(24, 5), QByteArray("\x08\x02\x00\x00\x00", 5));

    const QImage decodedPixels = ReadPng(path);
    QCOMPARE(decodedPixels, image);
    const Decoded decoded = DecodeSymbol(decodedPixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestRasterWriters::pngFromOtherFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8);
}

void TestRasterWriters::pngFromOtherFormats()
{
    QFETCH(int, format);
    const QImage image = SymbolImage(58, QStringLiteral("formats"), 0x00000080, 0x00F0F0F0);
    const QImage input = image.convertToFormat(QImage::Format(format));
    const QString path = m_dir.filePath(QStringLiteral("formats.png"));
    SaveAsPNG(path, input);
    // Compared with the converted input and not with the first image, since Grayscale8 has already
    // lost the colours.
    QCOMPARE(ReadPng(path), input.convertToFormat(QImage::Format_RGB888));
}

/// Images whose rows mostly repeat take the writer's row-aware compressor;
/// these are the cases its matches and codes must get right.
void TestRasterWriters::pngRepeatedRows_data()
{
    QTest::addColumn<QImage>("image");
    const QImage symbol = SymbolImage(58, QStringLiteral("https://example.com/repeated-rows"), 0x00203040, 0x00F0E0D0);
    // The fast transformation repeats pixels without blending, so each row of modules becomes that
    // many identical pixel rows.
    for (int scale : {2, 4, 10})
        QTest::addRow("symbol, %d px a module", scale)
            << symbol.scaled(symbol.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Noise: every byte a literal, more symbols than one block holds.
    QImage noise(300, 300, QImage::Format_RGB888);
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    QRandomGenerator random(20);
    // Random rows come in pairs: the first has nothing to match, the second repeats all of its 900
    // bytes.
    for (int y = 0; y < noise.height(); y += 2) {
        for (int x = 0; x < noise.width() * 3; ++x)
            noise.scanLine(y)[x] = uchar(random.bounded(256));
        if (y + 1 < noise.height())
            std::memcpy(noise.scanLine(y + 1), noise.scanLine(y), size_t(noise.width()) * 3);
    }
    QTest::newRow("noise, rows twice") << noise;
    // Rows longer than the match window: no match one row above.
    QImage wide(12000, 4, QImage::Format_RGB888);
    // A row of 12000 pixels takes 36000 bytes, more than the 32768 that deflate can look back.
    // Matches can only come from within the row, which the stripes of seven pixels offer.
    for (int x = 0; x < wide.width(); ++x)
        wide.setPixel(x, 0, (x / 7) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(x % 256, 255, 17));
    for (int y = 1; y < wide.height(); ++y)
        std::memcpy(wide.scanLine(y), wide.scanLine(0), size_t(wide.width()) * 3);
    QTest::newRow("rows beyond the window") << wide;
    QImage plain(50, 50, QImage::Format_RGB888);
    plain.fill(Qt::white);
    QTest::newRow("one colour") << plain;
    QImage dot = plain;
    // The last row equals the one above up to its final three bytes, so a match that runs to the
    // end of the row would lose the dot.
    dot.setPixel(49, 49, qRgb(0, 0, 0));
    QTest::newRow("one colour, last pixel not") << dot;
}

void TestRasterWriters::pngRepeatedRows()
{
    QFETCH(QImage, image);
    const QString path = m_dir.filePath(QStringLiteral("repeated.png"));
    SaveAsPNG(path, image);
    QCOMPARE(ReadPng(path), image);
}

void TestRasterWriters::gif()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text, 0x00402010, 0x00E0F0FF);
    QVERIFY(!image.isNull());
    const QString path = m_dir.filePath(QStringLiteral("symbol.gif"));
    SaveAsGIF(path, image);

    const GifPtr gif = ReadGif(path);
    QVERIFY(gif);
    QCOMPARE(gif->ImageCount, 1);
    QCOMPARE(gif->SWidth, image.width());
    QCOMPARE(gif->SHeight, image.height());
    QVERIFY(!gif->SavedImages[0].ImageDesc.Interlace);
    // No extension block at all: no transparency, no animation loop.
    QCOMPARE(gif->ExtensionBlockCount, 0);
    QCOMPARE(gif->SavedImages[0].ExtensionBlockCount, 0);
    QVERIFY(gif->SColorMap);
    // Two colours need exactly the smallest table a GIF can have.
    QCOMPARE(gif->SColorMap->ColorCount, 2);
    // A set, because the order of the two entries does not matter.
    const QSet<QRgb> palette{qRgb(gif->SColorMap->Colors[0].Red, gif->SColorMap->Colors[0].Green,
                                  gif->SColorMap->Colors[0].Blue),
                             qRgb(gif->SColorMap->Colors[1].Red, gif->SColorMap->Colors[1].Green,
                                  gif->SColorMap->Colors[1].Blue)};
    // The colours passed to SymbolImage have red in the lowest byte, so 0x00402010 is red 0x10,
    // green 0x20, blue 0x40. The outer brackets keep the macro from splitting the list at its
    // commas.
    QCOMPARE(palette, (QSet<QRgb>{qRgb(0x10, 0x20, 0x40), qRgb(0xFF, 0xF0, 0xE0)}));

    const QImage pixels = GifPixels(*gif);
    QCOMPARE(pixels, image);
    const Decoded decoded = DecodeSymbol(pixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestRasterWriters::gifPalette_data()
{
    QTest::addColumn<int>("colours");
    QTest::addColumn<int>("paletteSize"); ///< 0: reduced, any size up to 256
    // Palette sizes are powers of two and at least 2: one colour takes 2 entries, five take 8.
    QTest::newRow("one colour") << 1 << 2;
    QTest::newRow("five colours") << 5 << 8;
    QTest::newRow("256 colours") << 256 << 256;
    QTest::newRow("257 colours are reduced") << 257 << 0;
    QTest::newRow("2048 colours are reduced") << 2048 << 0;
}

void TestRasterWriters::gifPalette()
{
    QFETCH(int, colours);
    QFETCH(int, paletteSize);
    const QImage image = StripedImage(colours);
    // Makes sure the test image really has the number of colours the row is about.
    QCOMPARE(ColoursOf(image).size(), colours);
    const QString path = m_dir.filePath(QStringLiteral("palette.gif"));
    SaveAsGIF(path, image);

    const GifPtr gif = ReadGif(path);
    QVERIFY(gif);
    QCOMPARE(gif->ImageCount, 1);
    QVERIFY(gif->SColorMap);
    const QImage pixels = GifPixels(*gif);
    // Up to 256 colours must survive exactly. Beyond that colours have to be merged, so only the
    // size, the palette's limit and a mean difference below 16 are required.
    if (paletteSize > 0) {
        QCOMPARE(gif->SColorMap->ColorCount, paletteSize);
        QCOMPARE(pixels, image);
    } else {
        QVERIFY(gif->SColorMap->ColorCount <= 256);
        QCOMPARE(pixels.size(), image.size());
        QVERIFY(MeanAbsoluteDifference(pixels, image) < 16.0);
    }
}

void TestRasterWriters::jpg()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    const QImage image = SymbolImage(symbology, text);
    QVERIFY(!image.isNull());
    const QString path = m_dir.filePath(QStringLiteral("symbol.jpg"));
    SaveAsJPG(path, image);

    const QByteArray bytes = ReadFileBytes(path);
    // Read from the raw markers, so that the frame type does not depend on libjpeg's report alone.
    QCOMPARE(FirstFrameMarker(bytes), 0xC0); // SOF0: baseline
    const JpegFile jpeg = ReadJpeg(bytes);
    QVERIFY(jpeg.Read);
    QVERIFY(jpeg.Jfif);
    QVERIFY(!jpeg.Progressive);
    QCOMPARE(jpeg.ColorSpace, JCS_YCbCr);
    QCOMPARE(jpeg.Components, 3);
    // With all steps at 1, quantising does no more than round to whole numbers; what loss remains
    // comes from that and the colour conversion.
    QVERIFY(jpeg.QualityHundred);

    // Lossy all the same: close to the image, and still the same symbol.
    QVERIFY(MeanAbsoluteDifference(jpeg.Pixels, image) < 2.0);
    const Decoded decoded = DecodeSymbol(jpeg.Pixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

QTEST_GUILESS_MAIN(TestRasterWriters)
#include "tst_rasterwriters.moc"
