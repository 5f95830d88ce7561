// The colour models of the print outputs: the operators and values PDF and
// EPS write, what Ghostscript's ink coverage makes of them, and TIFF files
// in gray and CMYK read back with libtiff and decoded (ZXing-C++).
#include "decode.h"
#include "renderers.h"
#include "writertestsupport.h"

#include "export/colourmodel.h"
#include "export/exportformat.h"
#include "generation/vectorsymbol.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tiffio.h>
#include <zint.h>

namespace {

// Builds one QR Code picture with both a raster and a vector form. If generation fails, the
// default picture comes back, so callers check Vector.IsEmpty() or Framed.isNull() before they use
// it. The foreground has red in its lowest byte: 0x00664411 is red 0x11, green 0x44, blue 0x66.
ExportPicture PictureOf(const QString &text, ColourModel model, ColorRef foreground = 0x000000)
{
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings settings;
    settings.Symbology = Symbology::QrCode;
    settings.ForegroundColor = foreground;
    QImage raster;
    QString message;
    ExportPicture picture;
    if (!GenerateSymbol(symbol, settings, text, raster, message))
        return picture;
    picture.Framed = ComposeFramedImage(raster, settings.BackgroundColor);
    // The vector form is read from the symbol that GenerateSymbol has just filled, so this must
    // follow the successful call.
    picture.Vector = VectorSymbolFrom(*symbol, 0);
    // Fixes the printed size: at the 300 dpi used by vectorFilesInk a module is 0.5 / 25.4 * 300,
    // about 5.9 pixels wide.
    picture.Vector.ModuleMm = 0.5;
    picture.Colours = model;
    return picture;
}

/// Ghostscript's ink coverage of the first page: C, M, Y, K.
QList<double> InkCoverage(const QString &file, QString &error)
{
    // The output name "-" sends the device's report to standard output, which Run collects here.
    QByteArray said;
    error = Run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                       QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=inkcov"),
                                       QStringLiteral("-o"), QStringLiteral("-"), file},
                &said);
    QList<double> inks;
    // The report starts with four numbers and goes on with words; only the first four parts are
    // taken. A part that is no number becomes 0, so callers check the error and the list's size
    // before they trust a zero.
    for (const QByteArray &part : said.simplified().split(' '))
        if (inks.size() < 4)
            inks << part.toDouble();
    return inks;
}

} // namespace

class TestPrintColours : public QObject {
    Q_OBJECT

private slots:
    void operators_data();
    void operators();
    void eightBitValuesSurvive();
    void vectorFilesInk_data();
    void vectorFilesInk();
    void tiff_data();
    void tiff();

private:
    // Shared by vectorFilesInk and tiff. File names are built from the row's tag, so no row
    // overwrites another's file.
    QTemporaryDir m_dir;
};

// The expected numbers have at most four decimals, without trailing zeros: 127 / 255 = 0.49804 is
// written 0.498, and 170 / 255 = 0.66667 is written 0.6667. Both syntaxes take the same numbers
// and differ in the operator's name.
void TestPrintColours::operators_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("postscript");
    const int rgb = int(ColourModel::Rgb), gray = int(ColourModel::Gray), cmyk = int(ColourModel::Cmyk);
    QTest::newRow("black rgb") << "#000000" << rgb << "0 0 0 rg" << "0 0 0 setrgbcolor";
    QTest::newRow("black gray") << "#000000" << gray << "0 g" << "0 setgray";
    // Black ink alone, never a four-colour black.
    QTest::newRow("black cmyk") << "#000000" << cmyk << "0 0 0 1 k" << "0 0 0 1 setcmykcolor";
    QTest::newRow("white gray") << "#ffffff" << gray << "1 g" << "1 setgray";
    QTest::newRow("white cmyk") << "#ffffff" << cmyk << "0 0 0 0 k" << "0 0 0 0 setcmykcolor";
    // A gray is K alone.
    QTest::newRow("gray cmyk") << "#808080" << cmyk << "0 0 0 0.498 k" << "0 0 0 0.498 setcmykcolor";
    // max 153: K 102, C 255*102/153 = 170, M 255*51/153 = 85, Y 0.
    QTest::newRow("blue cmyk") << "#336699" << cmyk << "0.6667 0.3333 0 0.4 k" << "0.6667 0.3333 0 0.4 setcmykcolor";
    // 0.299*51 + 0.587*102 + 0.114*153 = 92.65 -> 93.
    QTest::newRow("blue gray") << "#336699" << gray << "0.3647 g" << "0.3647 setgray";
    // The largest channel is 255, so K is 0; M and Y are 255 * 255 / 255 = 255, written as 1.
    QTest::newRow("pure red cmyk") << "#ff0000" << cmyk << "0 1 1 0 k" << "0 1 1 0 setcmykcolor";
}

void TestPrintColours::operators()
{
    QFETCH(QString, colour);
    QFETCH(int, model);
    QFETCH(QString, pdf);
    QFETCH(QString, postscript);
    QCOMPARE(QString::fromLatin1(ColourOperator(QColor(colour), ColourModel(model), ColourSyntax::Pdf)), pdf);
    QCOMPARE(QString::fromLatin1(ColourOperator(QColor(colour), ColourModel(model), ColourSyntax::PostScript)),
             postscript);
}

void TestPrintColours::eightBitValuesSurvive()
{
    // Every written value, times 255, rounds back to the 8-bit value: in
    // RGB each channel, in gray the level, in CMYK the black ink of a gray
    // and the inks of a colour.
    const auto values = [](const QByteArray &op) {
        // The loop stops one part early because the last part is the operator's name. Four
        // decimals are enough: the rounding error is at most 0.00005 * 255, about 0.013, far below
        // the half step that would change the result. For example 0.498 * 255 = 126.99 gives 127.
        QList<int> out;
        const QList<QByteArray> parts = op.split(' ');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            out << int(std::lround(parts[i].toDouble() * 255.0));
        return out;
    };
    for (int v = 0; v < 256; ++v) {
        // One channel rises, one falls and one rises at half speed, so channels written in the
        // wrong order show up.
        QCOMPARE(values(ColourOperator(QColor(v, 255 - v, v / 2), ColourModel::Rgb, ColourSyntax::Pdf)),
                 QList<int>({v, 255 - v, v / 2}));
        QCOMPARE(values(ColourOperator(QColor(v, v, v), ColourModel::Gray, ColourSyntax::Pdf)), QList<int>({v}));
        QCOMPARE(values(ColourOperator(QColor(v, v, v), ColourModel::Cmyk, ColourSyntax::Pdf)),
                 QList<int>({0, 0, 0, 255 - v}));
        // With red at 255 there is no black ink, and the other inks need no rounding.
        const CmykValues inks = CmykOf(QColor(255, v, 0));
        QCOMPARE(values(ColourOperator(QColor(255, v, 0), ColourModel::Cmyk, ColourSyntax::PostScript)),
                 QList<int>({inks.Cyan, inks.Magenta, inks.Yellow, inks.Black}));
        // The comparison above takes its expected inks from CmykOf itself; this one ties them to a
        // value worked out without it.
        QCOMPARE(int(inks.Magenta), 255 - v);
    }
}

// The patterns ask for a line break before the numbers, or for PDF the start of the text, so that
// "10 g" cannot pass for "0 g".
void TestPrintColours::vectorFilesInk_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("operatorPattern");
    QTest::newRow("pdf gray") << int(VectorFormat::Pdf) << int(ColourModel::Gray) << "(^|\\n)0 g\\n";
    QTest::newRow("pdf cmyk") << int(VectorFormat::Pdf) << int(ColourModel::Cmyk) << "(^|\\n)0 0 0 1 k\\n";
    QTest::newRow("eps gray") << int(VectorFormat::Eps) << int(ColourModel::Gray) << "\\n0 setgray\\n";
    QTest::newRow("eps cmyk") << int(VectorFormat::Eps) << int(ColourModel::Cmyk) << "\\n0 0 0 1 setcmykcolor\\n";
}

// Takes one file through three views: its operators as text, the inks Ghostscript counts, and a
// rendering that must still decode.
void TestPrintColours::vectorFilesInk()
{
    QFETCH(int, format);
    QFETCH(int, model);
    QFETCH(QString, operatorPattern);
    const VectorFormat f = VectorFormat(format);
    const ExportPicture picture = PictureOf(QStringLiteral("Black as ink"), ColourModel(model));
    QVERIFY(!picture.Vector.IsEmpty());
    const QString file = m_dir.filePath(QStringLiteral("%1%2").arg(QTest::currentDataTag(), f == VectorFormat::Pdf ? ".pdf" : ".eps"));
    WriteExport(f == VectorFormat::Pdf ? ExportFormat::PDF : ExportFormat::EPS, file, picture);

    // The operators, read from the page's content.
    QByteArray content = ReadFileBytes(file);
    // Page content in a PDF may be compressed, so qpdf first rewrites the file with plain streams
    // and objects. Searching the original bytes could miss the operators, and the check for a
    // leftover rg would then pass without proving anything.
    if (f == VectorFormat::Pdf) {
        const QString qdf = file + QStringLiteral(".qdf");
        QVERIFY(Run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), file, qdf}).isEmpty());
        content = ReadFileBytes(qdf);
        QVERIFY(!content.contains(" rg\n"));
    } else {
        // EPS is PostScript text and is searched directly. The name may not occur at all, not even
        // in a definition.
        QVERIFY(!content.contains("setrgbcolor"));
        QByteArray said;
        QVERIFY(Run(QStringLiteral("epstool"), {QStringLiteral("--test-eps"), file}, &said).isEmpty());
    }
    // Latin-1 maps every byte to one character, so binary parts of the file cannot upset the
    // conversion.
    QVERIFY2(QRegularExpression(operatorPattern).match(QString::fromLatin1(content)).hasMatch(), content.left(400).constData());

    // Black on white: Ghostscript puts ink in K alone.
    QString error;
    const QList<double> inks = InkCoverage(file, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Must come before the indexing below, which needs four entries.
    QCOMPARE(inks.size(), 4);
    // The fuzzy comparison of doubles is relative, so against 0.0 it accepts nothing but an exact
    // zero.
    QCOMPARE(inks[0], 0.0);
    QCOMPARE(inks[1], 0.0);
    QCOMPARE(inks[2], 0.0);
    QVERIFY(inks[3] > 0.0);

    const Rendering r = Render(f, file, 300);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    QCOMPARE(DecodeSymbol(r.Image).Text, QStringLiteral("Black as ink"));
}

void TestPrintColours::tiff_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("photometric");
    QTest::addColumn<int>("samples");
    QTest::newRow("rgb") << int(ColourModel::Rgb) << int(PHOTOMETRIC_RGB) << 3;
    QTest::newRow("gray") << int(ColourModel::Gray) << int(PHOTOMETRIC_MINISBLACK) << 1;
    QTest::newRow("cmyk") << int(ColourModel::Cmyk) << int(PHOTOMETRIC_SEPARATED) << 4;
}

void TestPrintColours::tiff()
{
    QFETCH(int, model);
    QFETCH(int, photometric);
    QFETCH(int, samples);
    const ColourModel m = ColourModel(model);
    // A coloured foreground: the CMYK file then holds all four inks.
    const ExportPicture picture = PictureOf(QStringLiteral("TIFF for print"), m, 0x00664411);
    QVERIFY(!picture.Framed.isNull());
    const QString file = m_dir.filePath(QStringLiteral("%1.tif").arg(QTest::currentDataTag()));
    WriteExport(ExportFormat::TIFF, file, picture);

    // A failed check returns from the function at once; the deleter then still closes the file. It
    // is not called for a null pointer.
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tif(TIFFOpen(QFile::encodeName(file).constData(), "r"), &TIFFClose);
    QVERIFY(tif);
    // TIFFGetField takes variable arguments, so the compiler cannot check these types: the 16-bit
    // tags need uint16_t and the image's sides uint32_t, or libtiff would write past the variable
    // or fill only part of it.
    uint16_t gotPhotometric = 0, gotSamples = 0, bits = 0, inkSet = 0;
    uint32_t width = 0, height = 0;
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &gotPhotometric));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &gotSamples));
    QVERIFY(TIFFGetField(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits));
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    QCOMPARE(int(gotPhotometric), photometric);
    QCOMPARE(int(gotSamples), samples);
    QCOMPARE(int(bits), 8);
    if (m == ColourModel::Cmyk) {
        QVERIFY(TIFFGetField(tif.get(), TIFFTAG_INKSET, &inkSet));
        QCOMPARE(int(inkSet), int(INKSET_CMYK));
    }
    QCOMPARE(QSize(int(width), int(height)), picture.Framed.size());

    // Back to RGB by the inverse formulas, pixel for pixel exact where the
    // forward ones are, and decoded.
    const QColor dark = ToQColor(0x00664411);
    // The same colour was given to PictureOf, so these are the exact inks each dark pixel must
    // hold.
    const CmykValues darkInks = CmykOf(dark);
    QImage back(int(width), int(height), QImage::Format_RGB888);
    // A decoded row holds width * samples bytes at 8 bits a sample. The pixel pointer below relies
    // on the samples of a pixel lying side by side.
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tif.get())));
    bool sawDark = false;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are read in rising order, as libtiff needs for compressed data.
        QVERIFY(TIFFReadScanline(tif.get(), row.data(), y, 0) == 1);
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char *p = row.data() + size_t(x) * samples;
            QColor c;
            if (m == ColourModel::Gray) {
                c = QColor(p[0], p[0], p[0]);
            } else if (m == ColourModel::Cmyk) {
                // Undoes the ink formulas in whole numbers: an ink of 85 under a black of 153
                // gives 170 * 102 / 255 = 68.
                const auto channel = [&](int ink) { return (255 - ink) * (255 - p[3]) / 255; };
                c = QColor(channel(p[0]), channel(p[1]), channel(p[2]));
                if (p[0] == darkInks.Cyan && p[1] == darkInks.Magenta && p[2] == darkInks.Yellow && p[3] == darkInks.Black)
                    sawDark = true;
                else
                    QVERIFY2(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0, "a pixel neither paper nor the dark ink");
            } else {
                c = QColor(p[0], p[1], p[2]);
            }
            back.setPixelColor(int(x), int(y), c);
        }
    }
    // An all-paper image would pass every check in the loop; this makes sure that dark pixels were
    // met and that cyan and black take part.
    if (m == ColourModel::Cmyk)
        QVERIFY(sawDark && darkInks.Cyan > 0 && darkInks.Black > 0);
    // Enlarging repeats pixels without smoothing and gives the decoder larger modules.
    QCOMPARE(DecodeSymbol(back.scaled(back.size() * 4)).Text, QStringLiteral("TIFF for print"));
}

QTEST_GUILESS_MAIN(TestPrintColours)
#include "tst_printcolours.moc"
