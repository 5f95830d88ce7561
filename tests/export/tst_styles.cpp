// Styled symbols: every module shape with every finder shape and logo sizes
// within the error budget, read back exactly by two independent decoders
// from the raster and from the vector files as independent programs render
// them; the budget held to what the decoders can still correct.
#include "decode.h"
#include "renderers.h"
#include "zbarread.h"
#include "export/exportformat.h"
#include "generation/styledsymbol.h"
#include "export/styledvector.h"
#include "generation/regeneration.h"
#include "generation/errorbudget.h"
#include "generation/logobudget.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The data functions put these enums and the settings struct into QTest columns. addColumn and
// QFETCH need each type declared as a metatype before its first use, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(ModuleShape)
Q_DECLARE_METATYPE(FinderShape)
Q_DECLARE_METATYPE(ErrorCorrection)
Q_DECLARE_METATYPE(GenerationSettings)

namespace {

// Plain ASCII, 37 characters, so its UTF-8 form has one byte per character and the decoders' bytes
// can be compared directly.
const QString kText = QStringLiteral("https://example.org/styled/0123456789");

/// A square logo with a see-through corner, as PNG, JPEG or SVG.
QString WriteLogo(const QTemporaryDir &dir, const char *suffix)
{
    // The name depends on the suffix alone, so a second call with the same folder and suffix
    // overwrites the first logo. Rows that share a folder therefore cannot rely on an older logo
    // staying there.
    const QString path = dir.filePath(QStringLiteral("logo.") + QLatin1String(suffix));
    // SVG is written out as text because QImage has no SVG writer; the other suffixes are painted
    // and saved below.
    if (qstrcmp(suffix, "svg") == 0) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
                   "<rect x=\"2\" y=\"2\" width=\"44\" height=\"44\" rx=\"8\" fill=\"#1060c0\"/>"
                   "<circle cx=\"24\" cy=\"24\" r=\"10\" fill=\"#ffffff\"/></svg>\n");
        return path;
    }
    // A new QImage holds undefined pixels, so the fill comes before painting. The ellipse leaves
    // the corners transparent in a PNG; JPEG has no alpha channel, so there the corners come out
    // opaque.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 60, 60));
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(20, 20, 24, 24));
    // The painter must let go of the image before it is saved.
    painter.end();
    // The suffix doubles as Qt's format name, so it has to be one that QImage can write, such as
    // png or jpg.
    image.save(path, suffix);
    return path;
}

// Settings for a QR Code in the given style. An empty `logo` means no logo, and `percent` then has
// no effect on the picture, as startValuesKeepZintsPicture checks.
GenerationSettings Styled(ModuleShape modules, FinderShape finders, const QString &logo, int percent)
{
    GenerationSettings s;
    s.Symbology = Symbology::QrCode;
    s.Style.Modules = modules;
    s.Style.Finders = finders;
    // Square modules keep the full module width; the other shapes are drawn at 0.85 of it, so the
    // decoders also have to cope with smaller marks.
    s.Style.ModuleSize = modules == ModuleShape::Square ? 1.0 : 0.85;
    s.Style.LogoFile = logo;
    s.Style.LogoSizePercent = percent;
    return s;
}

QString Shown(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

/// Both decoders read `image` exactly (zbar only for QR Code).
void CheckReads(const QImage &image, const QByteArray &expected, bool microQr, const char *where)
{
    // A failing QVERIFY or QCOMPARE returns only from this helper, not from the test that called
    // it. Callers that have more work to do must ask QTest::currentTestFailed() afterwards.
    const Decoded zxing = DecodeSymbol(image);
    QVERIFY2(zxing.Valid, qPrintable(QStringLiteral("ZXing-C++ cannot read the %1").arg(QLatin1String(where))));
    QCOMPARE(zxing.Bytes, expected);
    if (microQr)
        return;
    const auto zbar = ZbarDecodeFirst(image);
    // The result may be empty, so it is checked before it is dereferenced for the comparison.
    QVERIFY2(zbar, qPrintable(QStringLiteral("zbar cannot read the %1").arg(QLatin1String(where))));
    QCOMPARE(Shown(*zbar), Shown(expected));
}

/// The symbol's own matrix with every data module under the logo of
/// `percent` inverted and every other cleared module light: the worst a
/// reader can make of the cleared area. 4 pixels a module, 4 modules of
/// quiet zone.
QImage ForcedWrong(const zint_symbol &symbol, const SymbolLayout &layout, int percent, int margin)
{
    const ModuleMatrix matrix = MatrixOf(symbol);
    // One flag per module, row after row, from the same function that gives the cleared area for a
    // logo of this size and margin.
    const std::vector<std::uint8_t> cleared = LogoClearedModules(matrix.Size, matrix.Size, percent, 1.0, margin);
    constexpr int kPixels = 4, kQuiet = 4;
    // Quiet zone on both sides: a version 4 symbol has 33 modules, so the side is (33 + 2 * 4) * 4
    // = 164 pixels.
    const int side = (matrix.Size + 2 * kQuiet) * kPixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    for (int row = 0; row < matrix.Size; ++row)
        for (int column = 0; column < matrix.Size; ++column) {
            // Row-major index into the flags: row 2, column 3 of a 33-module symbol is 2 * 33 + 3
            // = 69.
            const size_t at = size_t(row) * size_t(matrix.Size) + size_t(column);
            bool dark = matrix.At(row, column);
            // Inverting makes every cleared data module wrong. Merely painting them light would
            // leave the modules that are light anyway correct, and the test would spend less of
            // the error correction than the budget assumes.
            if (cleared[at])
                dark = layout.RoleAt(row, column) == ModuleRole::Data ? !dark : false;
            // Only dark modules are painted, since the image starts white. The quiet zone shifts
            // them: module (0, 0) begins at pixel (16, 16).
            if (dark)
                painter.fillRect((column + kQuiet) * kPixels, (row + kQuiet) * kPixels, kPixels, kPixels, Qt::black);
        }
    painter.end();
    return image;
}

} // namespace

// Each test fills the settings of a RegenerationCycle, regenerates, and then judges the result by
// what decoders read from FramedImage() or from exported files rendered again. The cycles are
// local to the tests; only the temporary folder is shared, so file names matter between rows.
class TestStyles : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the first test and runs none of them if it fails, so the tests
    // can use the folder without checking it again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // ------------------------------------------------------------ the table

    void shapesRead_data()
    {
        QTest::addColumn<ModuleShape>("modules");
        QTest::addColumn<FinderShape>("finders");
        QTest::addColumn<int>("percent"); // 0: no logo
        // The shapes come from the tables themselves, so a shape added there is tested without a
        // change here. Each pair gets three rows: no logo, 12 % and 20 %.
        for (const StyleChoice &m : kModuleShapes)
            for (const StyleChoice &f : kFinderShapes)
                for (int percent : {0, 12, 20})
                    QTest::addRow("%s modules, %s finders, logo %d %%", m.Name, f.Name, percent)
                        << ModuleShape(m.Value) << FinderShape(f.Value) << percent;
    }

    void shapesRead()
    {
        QFETCH(ModuleShape, modules);
        QFETCH(FinderShape, finders);
        QFETCH(int, percent);
        const QString logo = percent ? WriteLogo(m_dir, "png") : QString();
        const QByteArray expected = kText.toUtf8();
        RegenerationCycle cycle;
        // Without a logo the size is still set to 20, not 0: a size alone must not make the symbol
        // count as styled.
        cycle.Settings = Styled(modules, finders, logo, percent ? percent : 20);
        // One cycle serves both zooms, so the second pass also checks regenerating over an earlier
        // result. After the loop it holds the zoom 2 symbol, which the exports below use.
        for (float zoom : {1.0f, 2.0f}) {
            cycle.Settings.Scale = zoom;
            const RegenerationResult result = cycle.Regenerate(kText);
            QVERIFY2(result.Ok, qPrintable(result.Message));
            // Square modules, square finders and no logo must leave Styled() empty; any one
            // departure must set it. The plain row still goes through all the reading and
            // exporting below.
            QCOMPARE(bool(cycle.Styled()), modules != ModuleShape::Square || finders != FinderShape::Square || percent > 0);
            CheckReads(cycle.FramedImage(), expected, false, zoom == 1.0f ? "raster at zoom 1" : "raster at zoom 2");
            if (QTest::currentTestFailed())
                return;
        }
        if (percent)
            QVERIFY(cycle.StyleNote().startsWith(QStringLiteral("logo covers ")));
        const ExportPicture picture = ExportPictureOf(cycle);
        // The row's tag without spaces and percent signs becomes the file name, so a tag ending in
        // ", logo 12 %" gives a name ending in ",logo12" and rows do not overwrite each other's
        // exports.
        const QString base = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).remove(u' ').remove(u'%'));
        for (const auto &[format, vector] : {std::pair{ExportFormat::SVG, VectorFormat::Svg},
                                             std::pair{ExportFormat::PDF, VectorFormat::Pdf}}) {
            const QString file = base + QLatin1String(ExportFormatOf(format).Extension);
            WriteExport(format, file, picture);
            const Rendering rendering = Render(vector, file, 300);
            QVERIFY2(rendering.Error.isEmpty(), qPrintable(rendering.Error));
            CheckReads(rendering.Image, expected, false, ExportFormatOf(format).Caption);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void moreStylesRead_data()
    {
        QTest::addColumn<GenerationSettings>("settings");
        QTest::addColumn<QString>("logo"); // a suffix, or empty
        QTest::addColumn<bool>("vectors"); // SVG, PDF and EPS too
        // The rows are built by changing `s` step by step, and each takes it as it stands at that
        // point. LogoFile stays empty here; moreStylesRead writes the logo for the row's suffix
        // and fills in the path.
        GenerationSettings s = Styled(ModuleShape::Dot, FinderShape::Circle, QString(), 20);
        s.Scale = 2.0f;
        s.Style.FinderColour = 0x00A04020;
        s.Style.Caption = QStringLiteral("Scan me");
        s.Style.Frame = true;
        QTest::newRow("finder colour, caption, frame, SVG logo") << s << QStringLiteral("svg") << true;
        // Keeps the finder colour, caption, frame and scale of the row before and adds the
        // placement and the turn. Reordering these statements would change what the rows test.
        s.Style.CaptionPlacement = CaptionPlace::Above;
        s.Rotation = 90;
        QTest::newRow("caption above, turned, JPEG logo") << s << QStringLiteral("jpg") << true;
        // Starts afresh, which drops the caption, frame, rotation and finder colour set above.
        s = Styled(ModuleShape::Rounded, FinderShape::Rounded, QString(), 15);
        s.TransparentBackground = true;
        s.QuietZone = QuietZone::Standard;
        s.BorderKind = BorderKind::All;
        QTest::newRow("see-through, quiet zone, box, PNG logo") << s << QStringLiteral("png") << true;
        for (const StyleChoice &m : kModuleShapes)
            for (const StyleChoice &f : kFinderShapes) {
                // Micro QR rows have neither a logo nor vector exports, so they test the shapes on
                // the raster alone, at twice the scale.
                s = Styled(ModuleShape(m.Value), FinderShape(f.Value), QString(), 20);
                s.Symbology = Symbology::MicroQr;
                s.Scale = 2.0f;
                QTest::addRow("Micro QR, %s modules, %s finders", m.Name, f.Name) << s << QString() << false;
            }
    }

    void moreStylesRead()
    {
        QFETCH(GenerationSettings, settings);
        QFETCH(QString, logo);
        QFETCH(bool, vectors);
        if (!logo.isEmpty())
            settings.Style.LogoFile = WriteLogo(m_dir, logo.toLatin1().constData());
        const bool microQr = settings.Symbology == Symbology::MicroQr;
        // The link is too long for even the largest Micro QR symbol. The short text uses only
        // characters of QR's alphanumeric set and fits.
        const QString text = microQr ? QStringLiteral("MICRO 12345") : kText;
        RegenerationCycle cycle;
        cycle.Settings = settings;
        const RegenerationResult result = cycle.Regenerate(text);
        QVERIFY2(result.Ok, qPrintable(result.Message));
        CheckReads(cycle.FramedImage(), text.toUtf8(), microQr, "raster");
        if (!vectors || QTest::currentTestFailed())
            return;
        const ExportPicture picture = ExportPictureOf(cycle);
        for (const auto &[format, vector] : {std::pair{ExportFormat::SVG, VectorFormat::Svg},
                                             std::pair{ExportFormat::PDF, VectorFormat::Pdf},
                                             std::pair{ExportFormat::EPS, VectorFormat::Eps}}) {
            // Only the first character of the tag goes into the name: the vector rows give
            // "more-f", "more-c" and "more-s". A new vector row starting with one of these letters
            // would write over another row's files.
            const QString file = m_dir.filePath(QStringLiteral("more-%1%2").arg(QTest::currentDataTag()[0])
                                                    .arg(QLatin1String(ExportFormatOf(format).Extension)));
            WriteExport(format, file, picture);
            const Rendering rendering = Render(vector, file, 300);
            QVERIFY2(rendering.Error.isEmpty(), qPrintable(rendering.Error));
            CheckReads(rendering.Image, text.toUtf8(), false, ExportFormatOf(format).Caption);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // ------------------------------------------------------------ the budget

    void budgetIsExact_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<ErrorCorrection>("level");
        QTest::addColumn<int>("margin");
        QTest::newRow("version 4 Q") << 4 << ErrorCorrection::Q << 1;
        QTest::newRow("version 6 M") << 6 << ErrorCorrection::M << 1;
        // Version 10 is 57 modules wide and has an alignment pattern centred on module 28, the
        // very middle, where the logo lies. Versions 4 and 6 have no pattern there. The test still
        // expects ClearsFixedPatterns to be false, so this pattern must not count as one a logo
        // may not clear.
        QTest::newRow("version 10 L, centre alignment cleared") << 10 << ErrorCorrection::L << 0;
    }

    /// The largest logo the budget allows reads with every cleared module
    /// as wrong as it can be; one step larger reads with neither decoder.
    void budgetIsExact()
    {
        QFETCH(int, version);
        QFETCH(ErrorCorrection, level);
        QFETCH(int, margin);
        RegenerationCycle cycle;
        cycle.Settings.Symbology = Symbology::QrCode;
        // Version and level are both fixed so that the symbol cannot change to make room: on Auto,
        // a logo would raise the level and the limit measured here would move.
        cycle.Settings.Version = version;
        cycle.Settings.ErrorCorrection = level;
        QVERIFY(cycle.Regenerate(kText).Ok);
        // No logo is set yet, so the layout and the modules are those of the bare symbol, which
        // ForcedWrong then damages.
        const auto layout = LayoutOf(*cycle.Symbol());
        QVERIFY(layout);
        const int largest = LargestFittingLogo(*layout, 1.0, margin);
        // The upper bound is strict because largest + 1 is tried below and must itself be a
        // permitted size; otherwise the refusal could come from the range instead of the budget.
        QVERIFY2(largest >= kLogoSizeMinimum && largest < kLogoSizeMaximum, qPrintable(QString::number(largest)));
        const LogoCost above = CostOfLogo(*layout, largest + 1, 1.0, margin);
        // One step larger fails on the count itself, not on a fixed pattern.
        QVERIFY(!above.Budget.Correctable);
        QVERIFY(!above.ClearsFixedPatterns);

        const QByteArray expected = kText.toUtf8();
        CheckReads(ForcedWrong(*cycle.Symbol(), *layout, largest, margin), expected, false, "largest logo's worst case");
        const QImage beyond = ForcedWrong(*cycle.Symbol(), *layout, largest + 1, margin);
        const Decoded zxing = DecodeSymbol(beyond);
        // A decoder may give up or return other bytes; either shows the damage is past correcting.
        // Only the right text would prove the budget too strict.
        QVERIFY(!zxing.Valid || zxing.Bytes != expected);
        const auto zbar = ZbarDecodeFirst(beyond);
        QVERIFY(!zbar || *zbar != expected);

        // The window and the command line refuse the larger logo at this
        // level, naming the size that fits, and draw the fitting one.
        QTemporaryDir dir;
        cycle.Settings.Style.LogoFile = WriteLogo(dir, "png");
        cycle.Settings.Style.LogoMargin = margin;
        cycle.Settings.Style.LogoSizePercent = largest + 1;
        const RegenerationResult refused = cycle.Regenerate(kText);
        QVERIFY(!refused.Ok);
        // The level's number picks its letter from the string: 1 gives L, 2 gives M, 4 gives H.
        // The question mark fills place 0, so a value that is no level shows up in the comparison.
        QVERIFY2(refused.Message.endsWith(QStringLiteral("the largest logo that fits at level %1 is %2 %")
                                              .arg(QLatin1Char("?LMQH"[int(level)]))
                                              .arg(largest)),
                 qPrintable(refused.Message));
        // The same cycle is used again after the refusal, so a failed regeneration must not keep
        // the next one from succeeding.
        cycle.Settings.Style.LogoSizePercent = largest;
        const RegenerationResult drawn = cycle.Regenerate(kText);
        QVERIFY2(drawn.Ok, qPrintable(drawn.Message));
        CheckReads(cycle.FramedImage(), expected, false, "largest logo");
    }

    /// On Auto a logo raises the level to the lowest whose budget holds.
    void autoRaisesToTheLowestLevelThatHolds()
    {
        QTemporaryDir dir;
        RegenerationCycle cycle;
        cycle.Settings.Symbology = Symbology::QrCode;
        cycle.Settings.Style.LogoFile = WriteLogo(dir, "png");
        cycle.Settings.Style.LogoSizePercent = 18;
        const RegenerationResult result = cycle.Regenerate(kText);
        QVERIFY2(result.Ok, qPrintable(result.Message));
        const auto layout = LayoutOf(*cycle.Symbol());
        QVERIFY(layout);
        // The level in the note is checked against the one found in the symbol itself, not against
        // a fixed letter.
        QVERIFY2(cycle.StyleNote().endsWith(QStringLiteral(" at level %1").arg(QLatin1Char("?LMQH"[int(layout->Level)]))),
                 qPrintable(cycle.StyleNote()));
        // Anchored at the start only, because the end of the note was compared just above. The
        // numbers are left open.
        QVERIFY(QRegularExpression(QStringLiteral("^logo covers \\d+ % of the symbol, uses \\d+ % of the weakest "
                                                  "block's error correction \\(block \\d+\\)"))
                    .match(cycle.StyleNote())
                    .hasMatch());
        // A decoder reads the level from the drawn picture, so the note, the layout and the image
        // must all agree.
        QCOMPARE(DecodeSymbol(cycle.FramedImage()).EcLevel, QString(QLatin1Char("?LMQH"[int(layout->Level)])));
        // Without the logo zint's choice is lower, and the level below the one
        // taken cannot hold the logo.
        RegenerationCycle plain;
        plain.Settings.Symbology = Symbology::QrCode;
        QVERIFY(plain.Regenerate(kText).Ok);
        // Being strictly lower shows that the logo caused the raise. It also ensures that the
        // level below the chosen one, used next, is a real level.
        QVERIFY(LayoutOf(*plain.Symbol())->Level < layout->Level);
        // With an explicit level nothing may be raised, so the same 18 % logo has to be refused.
        // Together with the success above this shows that the level taken was the lowest possible.
        cycle.Settings.ErrorCorrection = ErrorCorrection(int(layout->Level) - 1);
        QVERIFY(!cycle.Regenerate(kText).Ok);
    }

    /// Numbers that only size a choice leave zint's picture as it is.
    void startValuesKeepZintsPicture()
    {
        // `sized` gets sizes and a placement but no logo file, no caption text and no other shape,
        // so there is nothing for these numbers to act on. The two pictures must match pixel for
        // pixel.
        RegenerationCycle plain, sized;
        plain.Settings.Symbology = sized.Settings.Symbology = Symbology::QrCode;
        sized.Settings.Style.LogoSizePercent = 25;
        sized.Settings.Style.LogoMargin = 3;
        sized.Settings.Style.ModuleSize = 0.6;
        sized.Settings.Style.CaptionSize = 7;
        sized.Settings.Style.CaptionPlacement = CaptionPlace::Above;
        QVERIFY(plain.Regenerate(kText).Ok);
        QVERIFY(sized.Regenerate(kText).Ok);
        QVERIFY(!sized.Styled());
        QCOMPARE(sized.FramedImage(), plain.FramedImage());
    }

    void badLogoFails_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("hello") << QStringLiteral("not a PNG, JPEG or SVG image");
        // The length is given because the literal contains zero bytes, at which a plain C string
        // would end. The 8 signature bytes are whole and 2 more follow, so the file is recognised
        // as PNG and fails only when it is read.
        QTest::newRow("cut PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << QStringLiteral("cannot be read");
        QTest::newRow("broken SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect")
                                    << QStringLiteral("SVG");
    }

    void badLogoFails()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // The name has no suffix, so the kind of image can be told only from the content. The rows
        // share this path, hence the truncation when it is opened.
        const QString path = m_dir.filePath(QStringLiteral("bad-logo"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the bytes to disk before Regenerate opens the file by its path.
        file.close();
        RegenerationCycle cycle;
        cycle.Settings.Symbology = Symbology::QrCode;
        cycle.Settings.Style.LogoFile = path;
        const RegenerationResult result = cycle.Regenerate(kText);
        QVERIFY(!result.Ok);
        QVERIFY2(result.Message.startsWith(QStringLiteral("Logo ") + path) && result.Message.contains(reason),
                 qPrintable(result.Message));
    }

    // ------------------------------------------------------------ vector files

    void vectorFiles_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("finderColour");
        QTest::newRow("PNG logo, one colour") << QStringLiteral("png") << false;
        QTest::newRow("JPEG logo, finder colour") << QStringLiteral("jpg") << true;
        QTest::newRow("SVG logo, finder colour") << QStringLiteral("svg") << true;
    }

    /// One path per colour, sizes in millimetres and points, the logo's own
    /// bytes in the SVG, an image XObject in a PDF that qpdf finds clean.
    void vectorFiles()
    {
        QFETCH(QString, logo);
        QFETCH(bool, finderColour);
        RegenerationCycle cycle;
        cycle.Settings = Styled(ModuleShape::Rounded, FinderShape::Circle, WriteLogo(m_dir, logo.toLatin1().constData()), 15);
        cycle.Settings.Style.Caption = QStringLiteral("Scan me");
        cycle.Settings.Style.Frame = true;
        if (finderColour)
            cycle.Settings.Style.FinderColour = 0x00A04020;
        QVERIFY(cycle.Regenerate(kText).Ok);
        // The shapes are not square and a logo is set, so Styled() has a value to dereference
        // here.
        const StyledSymbol &styled = *cycle.Styled();
        QFile logoFile(cycle.Settings.Style.LogoFile);
        QVERIFY(logoFile.open(QIODevice::ReadOnly));
        const QByteArray logoBytes = logoFile.readAll();

        const QByteArray svg = StyledSvgDocument(styled, false);
        // All modules of one colour share a path, and a separate finder colour adds a second. The
        // logo is embedded as base64, which has no angle brackets, so nothing inside it can add to
        // the count.
        QCOMPARE(svg.count("<path "), finderColour ? 2 : 1);
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\"")).match(QString::fromLatin1(svg));
        QVERIFY(size.hasMatch());
        // The file holds rounded decimals, so the sizes are compared within a tolerance.
        QVERIFY(std::abs(size.captured(1).toDouble() - styled.WidthMm()) < 1e-4);
        QVERIFY(std::abs(size.captured(2).toDouble() - styled.HeightMm()) < 1e-4);
        const QRegularExpressionMatch uri =
            QRegularExpression(QStringLiteral("href=\"data:image/[a-z+]+;base64,([A-Za-z0-9+/=]+)\"")).match(QString::fromLatin1(svg));
        QVERIFY(uri.hasMatch());
        // Decoding the data URI must give back the logo file byte for byte, which rules out a logo
        // that was decoded and encoded again.
        QCOMPARE(QByteArray::fromBase64(uri.captured(1).toLatin1()), logoBytes);

        const QString pdfFile = m_dir.filePath(QStringLiteral("vector-%1.pdf").arg(logo));
        WriteExport(ExportFormat::PDF, pdfFile, ExportPictureOf(cycle));
        QByteArray said;
        const QString error = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfFile}, &said);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // qpdf marks problems it can work around as warnings in its output, so the text is
        // searched as well as the error checked.
        QVERIFY2(!said.contains("WARNING"), said.constData());
        QFile pdf(pdfFile);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.contains("/Subtype/Image"));
        // PDF can hold JPEG data as it is under the DCTDecode filter, so the file's own bytes must
        // appear in the PDF. PNG has no such filter, so the check is for JPEG alone.
        if (logo == QLatin1String("jpg"))
            QVERIFY(bytes.contains("/DCTDecode") && bytes.contains(logoBytes));
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("/MediaBox\\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
        QVERIFY(box.hasMatch());
        // The page is measured in points, 72 to an inch of 25.4 mm: a symbol 50.8 mm wide gives
        // 144.
        QVERIFY(std::abs(box.captured(1).toDouble() - styled.WidthMm() * 72 / 25.4) < 1e-3);
        QVERIFY(std::abs(box.captured(2).toDouble() - styled.HeightMm() * 72 / 25.4) < 1e-3);
        // The content: one fill per colour, the background's included.
        QCOMPARE(int(PdfFills(bytes)), finderColour ? 3 : 2);
    }

private:
    // Counts the fill operators in the page content. It takes the first Flate stream in the file
    // to be that content, so the count depends on the writer placing it ahead of any other
    // compressed stream.
    static qsizetype PdfFills(const QByteArray &pdf)
    {
        // The 7 is the length of "stream" and its line break, which puts `start` on the first
        // compressed byte.
        const qsizetype start = pdf.indexOf("stream\n", pdf.indexOf("/FlateDecode")) + 7;
        const qsizetype end = pdf.indexOf("\nendstream", start);
        // qUncompress expects four bytes of uncompressed length ahead of the zlib data, which a
        // PDF stream lacks. Qt takes that length as an estimate and enlarges its buffer as needed,
        // so zero will do.
        const QByteArray content = qUncompress(QByteArray("\0\0\0\0", 4) + pdf.mid(start, end - start));
        // Path fills stand on a line of their own and rectangle fills follow "re" on the same
        // line. The two patterns cannot match the same operator, so the sum counts each fill once.
        return content.count("\nf\n") + content.count(" re f\n");
    }

    // Shared by the tests and deleted with everything in it when the test object goes.
    QTemporaryDir m_dir;
};

// Creates a GUI application object, which Qt needs for working with fonts; the guiless variant
// would not provide it.
QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
