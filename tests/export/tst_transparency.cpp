// A see-through background in the raster formats, read back with each
// format's own library: libpng, libtiff and giflib. Background pixels (those
// of the background colour, the frame included) must come back see-through,
// every other pixel opaque in its colour; BMP, JPEG and the metafiles stay
// exactly as without the option.
#include "decode.h"
#include "generation/transparency.h"
#include "writertestsupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gif_lib.h>
#include <memory>
#include <png.h>
#include <tiffio.h>

namespace {

/// What a file says about its pixels: the colours and alpha as RGBA8888
/// (alpha 255 everywhere for a format without it), or why it could not be read.
struct ReadBack {
    // Stays null whenever Error is set, so callers look at Error before they use the pixels.
    QImage Pixels;
    QString Error;
};

ReadBack ReadPngRgba(const QString &path)
{
    ReadBack r;
    // libpng's simplified API works in two steps: the first call reads the header and fills in the
    // size, then the format set here tells the second call which layout to convert to.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, QFile::encodeName(path).constData())) {
        r.Error = QString::fromLatin1(image.message);
        return r;
    }
    image.format = PNG_FORMAT_RGBA;
    // RGBA8888 stores its bytes as red, green, blue, alpha on any byte order, which is the layout
    // of PNG_FORMAT_RGBA, so libpng can write straight into the image with the scan line length as
    // row stride.
    QImage rgba(int(image.width), int(image.height), QImage::Format_RGBA8888);
    if (!png_image_finish_read(&image, nullptr, rgba.bits(), png_int_32(rgba.bytesPerLine()), nullptr)) {
        r.Error = QString::fromLatin1(image.message);
        png_image_free(&image);
        return r;
    }
    r.Pixels = rgba;
    return r;
}

/// The TIFF's rows as written (no conversion by libtiff): four samples with
/// unassociated alpha are required.
ReadBack ReadTiffRgba(const QString &path)
{
    ReadBack r;
    // unique_ptr does not call its deleter on null, so a failed open needs no special handling,
    // and every return below closes the file.
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(QFile::encodeName(path).constData(), "r"),
                                                          &TIFFClose);
    if (!tif) {
        r.Error = QStringLiteral("libtiff cannot open it");
        return r;
    }
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, extraCount = 0;
    uint16_t *extra = nullptr;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    // The order of the conditions matters: extra is set only when TIFFGetField succeeds, and
    // extra[0] may be read only once the count is known to be 1. A plain three-sample file stops
    // at the first condition and is reported as "3 samples, 0 extra".
    if (samples != 4 || !TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra) || extraCount != 1
        || extra[0] != EXTRASAMPLE_UNASSALPHA) {
        r.Error = QStringLiteral("%1 samples, %2 extra, not one of unassociated alpha").arg(samples).arg(extraCount);
        return r;
    }
    QImage rgba(int(width), int(height), QImage::Format_RGBA8888);
    for (uint32_t y = 0; y < height; ++y) {
        // An RGBA8888 scan line is exactly four bytes a pixel without padding, so one row of four
        // 8-bit samples fits it as it stands.
        if (TIFFReadScanline(tif.get(), rgba.scanLine(int(y)), y, 0) < 0) {
            r.Error = QStringLiteral("row %1 unreadable").arg(y);
            return r;
        }
    }
    r.Pixels = rgba;
    return r;
}

/// The GIF's one image through its palette, alpha 0 on the index its
/// Graphics Control Extension names transparent. The version must be GIF89a.
ReadBack ReadGifRgba(const QString &path)
{
    ReadBack r;
    int error = 0;
    // The lambda is needed because DGifCloseFile takes an error pointer as well, which a plain
    // function pointer deleter could not supply.
    const std::unique_ptr<GifFileType, void (*)(GifFileType *)> gif(
        DGifOpenFileName(QFile::encodeName(path).constData(), &error),
        [](GifFileType *g) { int e = 0; DGifCloseFile(g, &e); });
    // DGifSlurp has to run before ImageCount is looked at, since it is the call that loads the
    // image records.
    if (!gif || DGifSlurp(gif.get()) == GIF_ERROR || gif->ImageCount != 1) {
        r.Error = QStringLiteral("giflib cannot read it");
        return r;
    }
    GraphicsControlBlock control{};
    // An image without a Graphics Control Extension and one whose extension names no transparent
    // index both end in the same error.
    if (DGifSavedExtensionToGCB(gif.get(), 0, &control) == GIF_ERROR
        || control.TransparentColor == NO_TRANSPARENT_COLOR) {
        r.Error = QStringLiteral("no transparent index");
        return r;
    }
    if (!ReadFileBytes(path).startsWith("GIF89a")) {
        r.Error = QStringLiteral("not GIF89a");
        return r;
    }
    const SavedImage &saved = gif->SavedImages[0];
    // A colour table belonging to the image takes precedence over the file's global one.
    const ColorMapObject *map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
    const int width = saved.ImageDesc.Width;
    QImage rgba(width, saved.ImageDesc.Height, QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        uchar *out = rgba.scanLine(y);
        for (int x = 0; x < width; ++x, out += 4) {
            // The raster is packed at one byte a pixel with no row padding: at width 40, pixel 3
            // of row 2 is byte 2 * 40 + 3 = 83.
            const int index = saved.RasterBits[y * width + x];
            const GifColorType &c = map->Colors[index];
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            // Decided by index and not by colour, because two palette entries may hold the same
            // colour while only one of them is transparent.
            out[3] = index == control.TransparentColor ? 0 : 255;
        }
    }
    r.Pixels = rgba;
    return r;
}

/// Empty when every pixel of the framed image of `background` came back
/// see-through, and every other one opaque in its own colour.
QString AlphaMismatch(const QImage &framed, ColorRef background, const QImage &rgba)
{
    // Checked first so that the loops below, which run over the framed image, never ask for a
    // pixel outside the one read back.
    if (rgba.size() != framed.size())
        return QStringLiteral("size %1 x %2").arg(rgba.width()).arg(rgba.height());
    const QColor bg = ToQColor(background);
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            const QColor want = framed.pixelColor(x, y);
            const QColor got = rgba.pixelColor(x, y);
            // The expected image alone decides which pixels are background, so light modules and
            // the frame are treated alike. The colour stored under a see-through pixel is not
            // compared, only its alpha.
            const bool isBackground = want == bg;
            if (isBackground && got.alpha() != 0)
                return QStringLiteral("background pixel %1,%2 has alpha %3").arg(x).arg(y).arg(got.alpha());
            if (!isBackground && (got.alpha() != 255 || got.rgb() != want.rgb()))
                return QStringLiteral("pixel %1,%2 is %3 alpha %4, not %5")
                    .arg(x).arg(y).arg(got.name()).arg(got.alpha()).arg(want.name());
        }
    }
    return QString();
}

/// `rgba` laid on paper of `paper`.
QImage OnPaper(const QImage &rgba, const QColor &paper)
{
    // RGB32 has no alpha, so after the fill each pixel ends up opaque: source pixels of alpha 0
    // leave the paper showing, those of alpha 255 replace it.
    QImage out(rgba.size(), QImage::Format_RGB32);
    out.fill(paper);
    QPainter painter(&out);
    painter.drawImage(0, 0, rgba);
    painter.end();
    return out;
}

// The background given here must be the colour the image was framed with, since it is what tells
// background pixels from the others.
ExportPicture SeeThrough(const QImage &framed, ColorRef background)
{
    ExportPicture picture{framed};
    picture.Transparent = true;
    picture.Background = background;
    return picture;
}

} // namespace

class TestTransparency : public QObject {
    Q_OBJECT

private slots:
    void seeThroughFormats_data();
    void seeThroughFormats();
    void quantisedGifKeepsBackgroundApart();
    void opaqueFormatsIgnoreIt_data();
    void opaqueFormatsIgnoreIt();

private:
    QTemporaryDir m_dir;
};

void TestTransparency::seeThroughFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("foreground");
    QTest::addColumn<uint>("background");
    // The enum travels through the table as an int, which needs no metatype registration, and is
    // cast back in the test function.
    const struct {
        const char *Name;
        ExportFormat Format;
    } formats[] = {{"png", ExportFormat::PNG}, {"tiff", ExportFormat::TIFF}, {"gif", ExportFormat::GIF}};
    for (const auto &f : formats) {
        QTest::addRow("%s qr black on white", f.Name)
            << int(f.Format) << 58 << QStringLiteral("Tessaly see-through") << 0x000000u << 0xFFFFFFu;
        // Colours have red in the low byte: 0x6E1E14 is red 20, green 30, blue 110, and 0xC8F0FA
        // is red 250, green 240, blue 200. All three channels differ in both colours, so a reader
        // or writer that swaps channels is caught.
        QTest::addRow("%s micro qr navy on cream", f.Name)
            << int(f.Format) << 97 << QStringLiteral("HELLO") << 0x6E1E14u << 0xC8F0FAu;
    }
}

void TestTransparency::seeThroughFormats()
{
    QFETCH(int, format);
    QFETCH(int, symbology);
    QFETCH(QString, text);
    QFETCH(uint, foreground);
    QFETCH(uint, background);
    const QImage framed = SymbolImage(symbology, text, foreground, background);
    QVERIFY(!framed.isNull());
    const ExportFormatInfo &row = ExportFormatOf(ExportFormat(format));
    const QString path = m_dir.filePath(QStringLiteral("see-through-%1%2").arg(QTest::currentDataTag(),
                                                                                 QLatin1String(row.Extension)));
    WriteExport(ExportFormat(format), path, SeeThrough(framed, background));

    ReadBack read;
    if (ExportFormat(format) == ExportFormat::PNG) {
        read = ReadPngRgba(path);
        // Colour type 6, and still no chunk but IHDR, IDAT and IEND.
        const QByteArray bytes = ReadFileBytes(path);
        // Byte 24 follows the 8-byte signature, the chunk's length and type (4 + 4) and the width
        // and height (4 + 4). The five bytes are bit depth, colour type, compression, filter and
        // interlace. The explicit length is needed because the literal contains zero bytes.
        QCOMPARE(bytes.mid(24, 5), QByteArray("\x08\x06\x00\x00\x00", 5));
        const QByteArrayList chunks = PngChunkTypes(bytes);
        QCOMPARE(chunks.first(), QByteArray("IHDR"));
        QCOMPARE(chunks.last(), QByteArray("IEND"));
        // With the first and last chunk already known, this count proves that everything between
        // them is IDAT.
        QCOMPARE(chunks.count("IDAT"), chunks.size() - 2);
    } else if (ExportFormat(format) == ExportFormat::TIFF) {
        read = ReadTiffRgba(path);
    } else {
        read = ReadGifRgba(path);
    }
    QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
    const QString mismatch = AlphaMismatch(framed, background, read.Pixels);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Laid on paper of another colour, the symbol still reads.
    const Decoded decoded = DecodeSymbol(OnPaper(read.Pixels, QColor(255, 255, 255)));
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

void TestTransparency::quantisedGifKeepsBackgroundApart()
{
    // More than 256 colours: a gradient inside a background frame. The
    // quantiser must not merge any gradient colour with the background's entry.
    const ColorRef background = 0x00FFFFFF;
    // The 32 x 32 gradient gives 1,024 different colours, as red depends on x alone and green on y
    // alone. Both reach at most 35 * 7 = 245 and blue stays between 180 and 242, so no channel
    // overflows and no gradient colour is white.
    QImage image(40, 40, QImage::Format_RGB888);
    image.fill(ToQColor(background));
    for (int y = 4; y < 36; ++y) {
        for (int x = 4; x < 36; ++x)
            image.setPixelColor(x, y, QColor(x * 7, y * 7, 250 - x - y));
    }
    image.setPixelColor(20, 20, ToQColor(background)); // a background pixel inside the gradient
    const QString path = m_dir.filePath(QStringLiteral("quantised.gif"));
    WriteExport(ExportFormat::GIF, path, SeeThrough(image, background));
    const ReadBack read = ReadGifRgba(path);
    QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isBackground = image.pixelColor(x, y) == ToQColor(background);
            // The equality works both ways: background must be see-through and nothing else may
            // be. Colours are not compared, as quantising changes them.
            QVERIFY2((read.Pixels.pixelColor(x, y).alpha() == 0) == isBackground,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestTransparency::opaqueFormatsIgnoreIt_data()
{
    QTest::addColumn<int>("writer");
    // The row holds an index into WriterCases and not the case itself, so the test function must
    // look it up in the same list.
    for (int w = 0; w < int(WriterCases().size()); ++w) {
        const QByteArray name = WriterCases()[size_t(w)].Name;
        if (name == "bmp" || name == "jpg" || name == "emf" || name == "wmf")
            QTest::newRow(name.constData()) << w;
    }
}

void TestTransparency::opaqueFormatsIgnoreIt()
{
    QFETCH(int, writer);
    const WriterCase &wc = WriterCases()[size_t(writer)];
    const QImage framed = SymbolImage(58, QStringLiteral("opaque"), 0x00000000, 0x00D0E0F0);
    const QString plain = m_dir.filePath(QStringLiteral("plain") + wc.Extension);
    const QString option = m_dir.filePath(QStringLiteral("option") + wc.Extension);
    // The two files differ only in the picture's options. Comparing them byte by byte requires
    // that a writer's output does not depend on the path or the time.
    WriteExport(wc.Format, plain, ExportPicture{framed});
    WriteExport(wc.Format, option, SeeThrough(framed, 0x00D0E0F0));
    QCOMPARE(ReadFileBytes(option), ReadFileBytes(plain));
}

QTEST_GUILESS_MAIN(TestTransparency)
#include "tst_transparency.moc"
