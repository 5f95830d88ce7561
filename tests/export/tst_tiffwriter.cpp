/*
 * Writes a generated symbol with SaveAsTIFF and reads the file back through libtiff: first the
 * tags, then the pixels, then the text decoded from those pixels. Each data row gives a symbology,
 * a text and a foreground colour, from which SymbolImage builds the reference image for both the
 * size tags and the pixels. The tag checks have to come first, because the strip buffer is sized
 * from the width and height found in the file and the pixel copy assumes three contiguous 8-bit
 * samples in one strip.
 */
#include "decode.h"
#include "export/tiffwriter.h"
#include "writertestsupport.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// The pixels of a single contiguous 8-bit RGB strip.
QImage ImageFromStrip(const std::vector<unsigned char> &strip, int width, int height)
{
    QImage rgb(width, height, QImage::Format_RGB888);
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgb.scanLine(y), strip.data() + rowBytes * size_t(y), rowBytes);
    return rgb;
}

} // namespace

class TestTiffWriter : public QObject {
    Q_OBJECT

private slots:
    void tagsAndPixels_data();
    void tagsAndPixels();

private:
    // Shared by all data rows. Each row overwrites the same symbol.tif, and the directory goes
    // away with the test object.
    QTemporaryDir m_dir;
};

void TestTiffWriter::tagsAndPixels_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColorRef>("foreground");
    QTest::newRow("qr black") << 58 << QStringLiteral("Tessaly TIFF") << ColorRef(0x00000000);
    QTest::newRow("micro qr black") << 97 << QStringLiteral("12345") << ColorRef(0x00000000);
    // ColorRef keeps red in its lowest byte, so 0x000000FF is pure red and not blue.
    QTest::newRow("qr red") << 58 << QStringLiteral("red on white") << ColorRef(0x000000FF);
    QTest::newRow("micro qr red") << 97 << QStringLiteral("RED") << ColorRef(0x000000FF);
}

void TestTiffWriter::tagsAndPixels()
{
    QFETCH(int, symbology);
    QFETCH(QString, text);
    QFETCH(ColorRef, foreground);
    const QImage image = SymbolImage(symbology, text, foreground);
    QVERIFY(!image.isNull());
    const QString path = m_dir.filePath(QStringLiteral("symbol.tif"));
    SaveAsTIFF(path, image);

    TiffPtr tif(TIFFOpen(QFile::encodeName(path).constData(), "r"), &TIFFClose);
    QVERIFY(tif);
    // TIFFGetField is variadic, so the compiler cannot check these types. Each variable must have
    // exactly the width libtiff writes for its tag: 32 bits, 16 bits or float.
    uint32_t width = 0, height = 0, rowsPerStrip = 0, subfileType = 0;
    uint16_t bits = 0, samples = 0, compression = 0, orientation = 0, photometric = 0, fillOrder = 0,
             planar = 0, unit = 0, page = 0, pages = 0;
    float xResolution = 0, yResolution = 0;
    // Points into memory that libtiff owns; it is valid only while tif is open and must not be
    // freed here.
    char *pageName = nullptr;
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_ORIENTATION, &orientation));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_FILLORDER, &fillOrder));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_PLANARCONFIG, &planar));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xResolution));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yResolution));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_SUBFILETYPE, &subfileType));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_PAGENUMBER, &page, &pages));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_PAGENAME, &pageName));

    QCOMPARE(int(width), image.width());
    QCOMPARE(int(height), image.height());
    QCOMPARE(bits, uint16_t(8));
    QCOMPARE(samples, uint16_t(3));
    QCOMPARE(compression, uint16_t(32773));
    QCOMPARE(orientation, uint16_t(1));
    // The largest 32-bit value means that the strip is not limited in rows, so the whole image is
    // one strip.
    QCOMPARE(rowsPerStrip, uint32_t(0xFFFFFFFF));
    QCOMPARE(photometric, uint16_t(2));
    QCOMPARE(fillOrder, uint16_t(1));
    QCOMPARE(planar, uint16_t(1));
    QCOMPARE(unit, uint16_t(2));
    QCOMPARE(xResolution, 100.0f);
    QCOMPARE(yResolution, 100.0f);
    QCOMPARE(subfileType, uint32_t(2));
    QCOMPARE(page, uint16_t(1));
    QCOMPARE(pages, uint16_t(1));
    QCOMPARE(QByteArray(pageName), QByteArray("Page 1"));

    // One strip that decodes to every row.
    QCOMPARE(TIFFNumberOfStrips(tif.get()), uint32_t(1));
    // Widening to tmsize_t before multiplying keeps the product out of 32-bit arithmetic. It is
    // also the return type of TIFFReadEncodedStrip, so a short read or the error value -1 fails
    // the comparison below.
    const tmsize_t stripBytes = tmsize_t(width) * height * 3;
    std::vector<unsigned char> strip(static_cast<size_t>(stripBytes));
    QCOMPARE(TIFFReadEncodedStrip(tif.get(), 0, strip.data(), stripBytes), stripBytes);

    const QImage pixels = ImageFromStrip(strip, int(width), int(height));
    QCOMPARE(pixels, image);
    // Comparing with the reference image alone would also pass if both sides had red and blue
    // swapped; fixed colours settle the sample order.
    if (foreground == 0x000000FF) {
        // The first sample is red: the modules read back as (255, 0, 0).
        QSet<QRgb> colours;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                colours.insert(pixels.pixel(x, y));
        QCOMPARE(colours, (QSet<QRgb>{qRgb(255, 0, 0), qRgb(255, 255, 255)}));
    }
    const Decoded decoded = DecodeSymbol(pixels);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, text);
}

QTEST_GUILESS_MAIN(TestTiffWriter)
#include "tst_tiffwriter.moc"
