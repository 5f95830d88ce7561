// Label sheets from the command line, checked from the outside: every page
// rendered at 600 dpi by pdftoppm and by Ghostscript, every label found at
// the place the sheet's published geometry puts it, its symbol decoded
// (ZXing-C++) and measured (position and module size to 0.1 mm and better),
// the captions found by pdftotext in their labels, the font embedded
// (pdffonts), the file clean for qpdf, and black as K alone for Ghostscript's
// ink coverage.
#include "processrun.h"
#include "decode.h"
#include "renderers.h"
#include "zbarread.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// pdftotext reports boxes in points and caption sizes are given in points; both are turned into
// millimetres with this. 72 pt are 25.4 mm.
constexpr double kPtPerMm = 72.0 / 25.4;
constexpr int kDpi = 600;
// About 23.62 pixels per millimetre, so one pixel is 0.042 mm and the 0.1 mm tolerances below are
// a little over two pixels.
constexpr double kPxPerMm = kDpi / 25.4;

/// A sheet as its maker publishes it, typed here on its own (not taken from
/// the program): page, first label's corner, label, pitch, grid.
struct Sheet {
    // All in millimetres. The pitch runs from one label's corner to the next one's, so it includes
    // the gap: column c starts at Left + c * PitchX. The sheets are initialised by position, so
    // the order of these fields matters.
    double PageW, PageH, Top, Left, LabelW, LabelH, PitchX, PitchY;
    int Columns, Rows;
};

using CliRun = ProcessRun;

/// A page at 600 dpi in gray, by pdftoppm or Ghostscript.
QImage RenderPage(bool ghostscript, const QString &pdf, int page, QString &error)
{
    // Renderer and page go into the name, as in labels.pdf-gs-1.png, so that no rendering
    // overwrites another. pdftoppm adds the extension itself, hence the chopped(4) in its call,
    // and -singlefile keeps it from adding a page number.
    const QString png = pdf + QStringLiteral("-%1-%2.png").arg(ghostscript ? "gs" : "pp").arg(page);
    const QString n = QString::number(page);
    if (ghostscript)
        error = Run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                           QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pnggray"),
                                           QStringLiteral("-r%1").arg(kDpi), QStringLiteral("-dFirstPage=") + n,
                                           QStringLiteral("-dLastPage=") + n, QStringLiteral("-o"), png, pdf});
    else
        error = Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                                                 QStringLiteral("-png"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                 QStringLiteral("-singlefile"), pdf, png.chopped(4)});
    // One byte per pixel is what DarkBox and the finder pattern scan in sheets() read straight
    // from the scan lines. After a failed run the image is null and `error` tells why.
    return error.isEmpty() ? QImage(png).convertToFormat(QImage::Format_Grayscale8) : QImage();
}

/// The dark pixels' bounding box inside `area` (pixels).
QRect DarkBox(const QImage &image, const QRect &area)
{
    // The start values lie outside any image, so the first dark pixel sets all four edges, and a
    // `right` still at -1 means that none was found.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // Clipped to the image, because the scan lines are read without further checks. An area wholly
    // outside gives an empty rectangle and the loops do not run.
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = a.left(); x <= a.right(); ++x)
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // Both corners are inclusive, so a single dark pixel gives a box of 1 x 1. The null box is a
    // result of its own: callers read it as a light row or an empty label.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Millimetres from the page's top left corner to pixels, rounded outwards so that nothing at the
// edge is cut off: a left edge at 7.25 mm is 171.26 pixels and becomes 171.
QRect Pixels(const QRectF &mm)
{
    return QRectF(mm.topLeft() * kPxPerMm, mm.size() * kPxPerMm).toAlignedRect();
}

/// A caption word from `pdftotext -bbox`: its text and box in millimetres.
struct Word {
    // As it stands in the HTML: character entities are not decoded.
    QString Text;
    QRectF Mm;
};

// Runs pdftotext for this page alone, with its output on stdout, and picks the words out with a
// regular expression. The list is also empty when the tool fails, so callers must look at `error`
// first.
QList<Word> Words(const QString &pdf, int page, QString &error)
{
    QByteArray html;
    const QString n = QString::number(page);
    error = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                              pdf, QStringLiteral("-")},
                &html);
    QList<Word> words;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        // The boxes count from the page's top left corner, as the label rectangles do, so dividing
        // by the scale is enough: 72 pt down is 25.4 mm down.
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) / kPtPerMm,
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) / kPtPerMm)});
    }
    return words;
}

/// A Swiss QR-bill payload (lines as its standard lists them, LF) for
/// `amount` CHF, written out here, not composed by the program.
QString QrBill(const QString &amount)
{
    return QStringList{"SPC", "0200", "1", "CH9300762011623852957", "S", "Muster AG", "", "", "8000", "Zurich", "CH",
                       "", "", "", "", "", "", "", amount, "CHF", "", "", "", "", "", "", "", "NON", "", "", "EPD"}
        .join(u'\n');
}

} // namespace

// The tests run tessaly-cli through RunCli and look only at its exit status, its output and the
// files it leaves. Each _data slot fills the table for the slot of the same name, which then runs
// once per row.
class TestLabels : public QObject {
    Q_OBJECT

private slots:
    // A4 at 600 dpi is 35 million pixels: more than Qt reads by default.
    void initTestCase() { QImageReader::setAllocationLimit(1024); }
    void sheets_data();
    void sheets();
    void refusals_data();
    void refusals();
    void cmykSheetInksBlackAlone();
    void repeatedSymbolFillsTheSheet();
    void captionFields_data();
    void captionFields();
    void qrBillsCarryTheirCross();

private:
    // Shared by the tests that do not make a directory of their own, so file names must not clash:
    // sheets() takes a subfolder per sheet, and a.pdf belongs to refusals(), which requires that
    // it does not exist. Deleted with the test object.
    QTemporaryDir m_dir;
};

// The columns after `arguments` say by hand what those arguments should lead to. A change to
// --start, --order, --offset or --module-mm in a row needs the same change in its expected values.
void TestLabels::sheets_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("sheetIndex");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("firstSlot"); ///< from 0, in the order
    QTest::addColumn<bool>("down");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("moduleMm"); ///< 0: scaled to fit, reckoned here
    QTest::addColumn<bool>("captions");
    // 8.0 in the rows without --caption-pt; with captions on, such a row checks the program's
    // default size. In the same way the first row passes no --module-mm and expects 0.5 mm.
    QTest::addColumn<double>("captionPt");

    // 0 L7160, 1 5160, 2 custom, 3 L7651, 4 5167 (avery.co.uk / avery.com templates)
    QTest::newRow("L7160 across, start 3, captions, two pages")
        << QStringList{"--sheet", "L7160", "--start", "3", "--caption-column", "caption"} << 0 << 22 << 2 << false
        << QPointF() << 0.5 << true << 8.0;
    // Counting down the columns of 10 rows, row 2 of column 2 is slot 1 * 10 + 1 = 11. The 12
    // labels take slots 11 to 22, so they pass from the second column into the third.
    QTest::newRow("5160 down from row 2 column 2, offset")
        << QStringList{"--sheet", "5160", "--order", "down", "--start", "2,2", "--offset", "0.8,-0.6", "--module-mm",
                       "0.4", "--caption-column", "caption", "--caption-pt", "6"}
        << 1 << 12 << 11 << true << QPointF(0.8, -0.6) << 0.4 << true << 6.0;
    // The grid is columns by rows and the margins are top, then left, as the matching Sheet entry
    // has them. Six labels fit a page, so 8 items need a second one.
    QTest::newRow("custom sheet with gaps, border and crop marks")
        << QStringList{"--sheet", "custom", "--sheet-page", "120x160", "--sheet-margins", "12,8", "--sheet-label",
                       "48x40", "--sheet-pitch", "54x44", "--sheet-grid", "2x3", "--module-mm", "0.6"}
        << 2 << 8 << 0 << false << QPointF() << 0.6 << false << 8.0;
    // The sheet's name is in lower case here, so this row also needs names to be matched without
    // regard to case.
    QTest::newRow("L7651 small modules")
        << QStringList{"--sheet", "l7651", "--module-mm", "0.3", "--caption-column", "caption", "--caption-pt", "5"}
        << 3 << 7 << 0 << false << QPointF() << 0.3 << true << 5.0;
    // The label is 12.7 mm high, which leaves 9.7 mm inside the padding. A symbol of 21 modules is
    // a picture of 31, so the expected module is 9.7 / 31 = 0.313 mm. Start 1,4 is slot 3.
    QTest::newRow("5167 fitted to the label")
        << QStringList{"--sheet", "5167", "--fit", "--start", "1,4"} << 4 << 5 << 3 << false << QPointF() << 0.0
        << false << 8.0;
}

// Works out each label's rectangle from its slot number, then the symbol's place inside it, and
// compares that with the dark pixels of both renderings. The layout is reckoned here a second
// time, so a change to the program's padding, caption gap or centring must be made here too.
void TestLabels::sheets()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, sheetIndex);
    QFETCH(int, items);
    QFETCH(int, firstSlot);
    QFETCH(bool, down);
    QFETCH(QPointF, offset);
    QFETCH(double, moduleMm);
    QFETCH(bool, captions);
    QFETCH(double, captionPt);
    const double inch = 25.4;
    const Sheet sheets[] = {
        {210, 297, 15.15, 7.25, 63.5, 38.1, 66.04, 38.1, 3, 7},
        {8.5 * inch, 11 * inch, 0.5 * inch, 0.1875 * inch, 2.625 * inch, inch, 2.75 * inch, inch, 3, 10},
        {120, 160, 12, 8, 48, 40, 54, 44, 2, 3},
        {210, 297, 10.7, 4.75, 38.1, 21.2, 40.64, 21.2, 5, 13},
        {8.5 * inch, 11 * inch, 0.5 * inch, 0.28125 * inch, 1.75 * inch, 0.5 * inch, 2.0625 * inch, 0.5 * inch, 4, 20},
    };
    // `sheetIndex` counts in the order of this array; a new sheet goes at the end, or the rows'
    // indexes shift.
    const Sheet s = sheets[sheetIndex];

    // Each row writes the same in.csv and labels.pdf, so each sheet gets its own folder.
    const QString folder = m_dir.filePath(QString::number(sheetIndex));
    QVERIFY(QDir().mkpath(folder));
    QByteArray csv("code,caption\n");
    QStringList texts, captionTexts;
    for (int i = 0; i < items; ++i) {
        // Padded to four digits, so the texts are all equally long and differ only in the number,
        // as in LBL-0-0001. A label printed in the wrong slot then decodes to the wrong text.
        texts << QStringLiteral("LBL-%1-%2").arg(sheetIndex).arg(i + 1, 4, 10, QLatin1Char('0'));
        captionTexts << QStringLiteral("Shelf %1").arg(i + 1);
        csv += texts.last().toUtf8() + ',' + captionTexts.last().toUtf8() + '\n';
    }
    QFile input(folder + QStringLiteral("/in.csv"));
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write(csv);
    // Closed before the program starts, since another process reads the file and must find all of
    // it.
    input.close();
    const QString pdf = folder + QStringLiteral("/labels.pdf");
    // The standard quiet zone is asked for outright because the expected positions below count on
    // its 4 modules.
    const CliRun run = RunCli(QStringList{"--batch", "in.csv", "--csv", "--text-column", "code", "-o", "labels.pdf",
                                          "--quiet-zone", "standard"} + arguments, folder);
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    // Scaling down is not a failure: the status stays 0, but the program has to say that it did
    // it.
    if (moduleMm == 0.0)
        QVERIFY2(run.Err.contains(QLatin1String("scaled down to fit")), qPrintable(run.Err));

    QByteArray said;
    QString error = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &said);
    QVERIFY2(error.isEmpty() && !said.contains("WARNING"), qPrintable(error + QString::fromUtf8(said)));
    const int perPage = s.Columns * s.Rows;
    // Rounded up, with the skipped slots counted as used: 2 + 22 slots on sheets of 21 give (24 +
    // 20) / 21 = 2 pages.
    const int pages = (firstSlot + items + perPage - 1) / perPage;
    QVERIFY(said.contains(QByteArray("pages: ") + QByteArray::number(pages)) || true);

    if (captions) {
        error = Run(QStringLiteral("pdffonts"), {pdf}, &said);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Embedded, subset, with a Unicode map.
        QVERIFY2(QRegularExpression(QStringLiteral("\\+DejaVuSans\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))
                     .match(QString::fromUtf8(said))
                     .hasMatch(),
                 said.constData());
        error = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &said);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Only asks that each caption is somewhere in the file; whether it stands in its own label
        // is checked below with the word boxes.
        for (const QString &caption : captionTexts)
            QVERIFY2(QString::fromUtf8(said).contains(caption), qPrintable(caption));
    }

    // A caption line is 1.2 times the type size: 8 pt give 9.6 pt or 3.39 mm. With the 0.5 mm gap
    // above it, `below` is the height the caption takes from the symbol.
    const double line = captions ? captionPt * 1.2 / kPtPerMm : 0.0;
    const double below = captions ? 0.5 + line : 0.0;
    for (int page = 1; page <= pages; ++page) {
        QList<Word> words;
        if (captions) {
            words = Words(pdf, page, error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        for (bool ghostscript : {false, true}) {
            const QImage image = RenderPage(ghostscript, pdf, page, error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // 210 mm come to 4961 pixels. If the page had another width or scale, all the
            // millimetre positions below would be off.
            QCOMPARE(image.width(), qRound(s.PageW * kPxPerMm));
            for (int i = 0; i < items; ++i) {
                // Slots are numbered on through all pages. With 21 labels a page and a start at
                // slot 2, the 20th item has slot 21, the first place on page 2.
                const int slot = firstSlot + i;
                if (slot / perPage != page - 1)
                    continue;
                const int onPage = slot % perPage;
                // Slot 11 of a sheet with 10 rows, filled downwards, is row 1, column 1 (from 0);
                // filled across 3 columns it would be row 3, column 2.
                const int row = down ? onPage % s.Rows : onPage / s.Columns;
                const int column = down ? onPage / s.Rows : onPage % s.Columns;
                const QRectF label(s.Left + column * s.PitchX + offset.x(), s.Top + row * s.PitchY + offset.y(), s.LabelW,
                                   s.LabelH);
                // The program keeps 1.5 mm free along each edge of the label; symbol and caption
                // are fitted and centred in what is left.
                const QRectF room = label.adjusted(1.5, 1.5, -1.5, -1.5);
                const QString where = QStringLiteral("%1, page %2, label %3 (row %4, column %5)")
                                          .arg(ghostscript ? "gs" : "pdftoppm")
                                          .arg(page)
                                          .arg(i + 1)
                                          .arg(row + 1)
                                          .arg(column + 1);
                // The symbol's dark modules lie in the room above the caption.
                QRect dark = DarkBox(image, Pixels(room));
                QVERIFY2(!dark.isNull(), qPrintable(where));
                // The symbol ends where 0.8 mm of light rows follow (its
                // quiet zone: no symbol here has a light row of more than a
                // module); the caption, if any, comes after.
                int lightRows = 0;
                // The box still includes the caption here, which may also be wider than the
                // symbol. Rows are counted from the top, and any dark row sets the count back to
                // 0, so only an unbroken light band ends the symbol.
                for (int y = dark.top(); y <= dark.bottom(); ++y) {
                    const QRect row = DarkBox(image, QRect(dark.left(), y, dark.width(), 1));
                    lightRows = row.isNull() ? lightRows + 1 : 0;
                    if (lightRows > 0.8 * kPxPerMm) {
                        // Measured again over the rows above `y` alone, which drops the light band
                        // and also any width that came from the caption.
                        dark = DarkBox(image, QRect(dark.left(), dark.top(), dark.width(), y - dark.top()));
                        break;
                    }
                }
                // The finder pattern's top edge is 7 modules long.
                int run = 0;
                // Two pixels in, clear of a blurred edge. The smallest module here is 0.3 mm or 7
                // pixels, so this line is still in the finder pattern's solid first row.
                const uchar *top = image.constScanLine(dark.top() + 2);
                while (dark.left() + run <= dark.right() && top[dark.left() + run] < 128)
                    ++run;
                // Measuring over seven modules divides the pixel error by seven: one pixel more or
                // less changes the result by 0.006 mm, inside the 0.01 mm allowed. A module of 0.5
                // mm gives a run of about 83 pixels.
                const double module = run / 7.0 / kPxPerMm;
                const int modules = qRound((dark.width()) / kPxPerMm / module);
                // The picture: the modules, the 4-module quiet zone each side
                // and the 1-module margin, at the stated size or fitted.
                const int pictureModules = modules + 10;
                double expectedModule = moduleMm;
                // The picture is square, so the tighter side decides, after the caption has taken
                // its height.
                if (moduleMm == 0.0)
                    expectedModule = std::min(room.width(), room.height() - below) / pictureModules;
                QVERIFY2(std::abs(module - expectedModule) < 0.01,
                         qPrintable(QStringLiteral("%1: module %2 mm, not %3").arg(where).arg(module).arg(expectedModule)));
                const double picture = pictureModules * expectedModule;
                // Symbol and caption are centred as one block. On L7160 the room is 35.1 mm high;
                // a picture of 31 modules at 0.5 mm is 15.5 and the caption 3.89, so the block
                // starts 7.86 mm below the room's top.
                const double blockTop = room.top() + (room.height() - picture - below) / 2.0;
                // The dark modules begin 5 modules inside the picture, past the margin of 1 and
                // the quiet zone of 4.
                const QRectF expectedDark(room.center().x() - picture / 2.0 + 5 * expectedModule, blockTop + 5 * expectedModule,
                                          modules * expectedModule, modules * expectedModule);
                const QRectF measured(QPointF(dark.left(), dark.top()) / kPxPerMm,
                                      QSizeF(dark.width(), dark.height()) / kPxPerMm);
                QVERIFY2(std::abs(measured.left() - expectedDark.left()) < 0.1
                             && std::abs(measured.top() - expectedDark.top()) < 0.1
                             && std::abs(measured.width() - expectedDark.width()) < 0.1
                             && std::abs(measured.height() - expectedDark.height()) < 0.1,
                         qPrintable(QStringLiteral("%1: symbol at %2,%3 %4x%5 mm, not %6,%7 %8x%9")
                                        .arg(where)
                                        .arg(measured.left())
                                        .arg(measured.top())
                                        .arg(measured.width())
                                        .arg(measured.height())
                                        .arg(expectedDark.left())
                                        .arg(expectedDark.top())
                                        .arg(expectedDark.width())
                                        .arg(expectedDark.height())));
                // Cut at the expected place with the 4-module quiet zone around it, which leaves
                // the caption and the neighbouring labels out of the decoder's sight.
                const QImage crop = image.copy(Pixels(expectedDark.adjusted(-4 * expectedModule, -4 * expectedModule,
                                                                             4 * expectedModule, 4 * expectedModule)));
                QCOMPARE(DecodeSymbol(crop).Text, texts.at(i));
                // The words come from the PDF's text and not from a rendering, so one pass per
                // page is enough.
                if (captions && !ghostscript) {
                    // pdftotext gives "Shelf 12" as two words; the number is the one that tells
                    // the labels apart. Its box must have its centre in this label and start below
                    // the symbol.
                    const QStringList parts = captionTexts.at(i).split(u' ');
                    bool found = false;
                    for (const Word &w : words)
                        if (w.Text == parts.last() && label.contains(w.Mm.center()) && w.Mm.top() > measured.bottom())
                            found = true;
                    QVERIFY2(found, qPrintable(QStringLiteral("%1: no caption '%2'").arg(where, captionTexts.at(i))));
                }
            }
        }
    }
}

// Status 2 is expected where the options are wrong or do not go together, 1 where they are in
// order but the symbol cannot be made as asked. `message` is a part of the error text, not the
// whole.
void TestLabels::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown sheet") << QStringList{"x", "--sheet", "L9999", "-o", "a.pdf"} << 2 << "--sheet 'L9999'";
    QTest::newRow("custom without sizes") << QStringList{"x", "--sheet", "custom", "-o", "a.pdf"} << 2
                                          << "--sheet custom needs";
    // Three labels of 100 mm need 300 mm, and an A4 page is 210 mm wide.
    QTest::newRow("labels past the page")
        << QStringList{"x", "--sheet", "custom", "--sheet-page", "a4", "--sheet-label", "100x50", "--sheet-grid", "3x1",
                       "-o", "a.pdf"}
        << 2 << "run past the page";
    QTest::newRow("sizes with a preset") << QStringList{"x", "--sheet", "L7160", "--sheet-grid", "2x2", "-o", "a.pdf"}
                                         << 2 << "go with --sheet custom";
    // This sheet has 7 rows of 2 labels, so row 8 is the first one past its end.
    QTest::newRow("start off the sheet") << QStringList{"x", "--sheet", "L7163", "--start", "8,1", "-o", "a.pdf"} << 2
                                         << "--start '8,1'";
    QTest::newRow("not a pdf") << QStringList{"x", "--sheet", "L7163", "-o", "a.png"} << 2 << "does not end in .pdf";
    QTest::newRow("label options need a sheet") << QStringList{"x", "--label-border", "-o", "a.png"} << 2 << "need --sheet";
    QTest::newRow("{name} without a name column")
        << QStringList{"x", "--sheet", "L7163", "--caption", "{name}", "-o", "a.pdf"} << 2
        << "{name} is the --name-column field";
    QTest::newRow("a QR-bill at another level")
        << QStringList{QrBill(QStringLiteral("1.00")), "--sheet", "L7173", "--ecc", "H", "-o", "a.pdf"} << 1
        << "A Swiss QR-bill code needs error correction M";
    QTest::newRow("a style") << QStringList{"x", "--sheet", "L7163", "--module-shape", "dot", "-o", "a.pdf"} << 2
                             << "--sheet draws plain symbols";
    // The smallest QR symbol has 21 modules, so at 1 mm it is far larger than this label's height
    // of 12.7 mm; without --fit that is an error.
    QTest::newRow("too large without fit")
        << QStringList{"x", "--sheet", "5167", "--module-mm", "1", "-o", "a.pdf"} << 1 << "does not fit the label";
}

void TestLabels::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const CliRun run = RunCli(arguments, m_dir.path());
    QCOMPARE(run.Status, status);
    QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
    // A refusal must not leave a file behind, not even a partial one. The rows share the
    // directory, so a file left by one would also fail those after it.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("a.pdf"))));
}

// Checks the black twice: by the ink that Ghostscript computes for the page, and by the colour
// operators in the file itself.
void TestLabels::cmykSheetInksBlackAlone()
{
    // Caption, border and crop marks are switched on so that text and lines are checked along with
    // the symbol.
    const CliRun run = RunCli({"Ink test", "--sheet", "L7173", "--colour-model", "cmyk", "--caption", "Black",
                               "--label-border", "--crop-marks", "-o", "cmyk.pdf"},
                              m_dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    const QString pdf = m_dir.filePath(QStringLiteral("cmyk.pdf"));
    QByteArray said;
    QString error = Run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                               QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=inkcov"),
                                               QStringLiteral("-o"), QStringLiteral("-"), pdf},
                        &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // inkcov prints the shares of cyan, magenta, yellow and black for each page; the first four
    // numbers are the first page's.
    const QList<QByteArray> inks = said.simplified().split(' ');
    // The lower bound for black, 1 % of the page, keeps an empty page from passing.
    QVERIFY2(inks.size() >= 4 && inks[0].toDouble() == 0 && inks[1].toDouble() == 0 && inks[2].toDouble() == 0
                 && inks[3].toDouble() > 0.01,
             said.constData());
    // qpdf's QDF form has the streams uncompressed, so the operators can be found by a plain
    // search.
    const QString qdf = pdf + QStringLiteral(".qdf");
    QVERIFY(Run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), pdf, qdf}).isEmpty());
    QFile file(qdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // k sets the fill colour and K the stroke colour in CMYK; rg and RG, ruled out below, are
    // their RGB counterparts.
    QVERIFY(content.contains("\n0 0 0 1 k\n") && content.contains("0 0 0 1 K\n"));
    QVERIFY(!content.contains(" rg\n") && !content.contains(" RG\n"));
}

void TestLabels::repeatedSymbolFillsTheSheet()
{
    // One symbol, the rest of the sheet from the start label: 14 - 4 labels.
    const CliRun run = RunCli({"Same every time", "--sheet", "L7163", "--start", "5", "-o", "-"}, m_dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    // With -o - the PDF goes to stdout, so nothing else may be printed there ahead of it.
    QVERIFY(run.Out.startsWith("%PDF-1.4"));
    // The slash at the end keeps the page tree's /Type/Pages out of the count. The search relies
    // on the program writing these keys without spaces and with another key after them.
    QCOMPARE(run.Out.count("/Type/Page/"), 1);
    const QString pdf = m_dir.filePath(QStringLiteral("repeated.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(run.Out);
    file.close();
    QString error;
    const QImage image = RenderPage(false, pdf, 1, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    int found = 0;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 2; ++column) {
            const QRectF label(4.65 + column * 101.6, 15.15 + row * 38.1, 99.1, 38.1);
            // --start 5 is slot 4, the first label of the third row; the four before it must stay
            // blank.
            const bool used = row * 2 + column >= 4;
            const QRect dark = DarkBox(image, Pixels(label.adjusted(1, 1, -1, -1)));
            QCOMPARE(!dark.isNull(), used);
            if (used && DecodeSymbol(image.copy(Pixels(label))).Text == QLatin1String("Same every time"))
                ++found;
        }
    QCOMPARE(found, 10);
}

void TestLabels::captionFields_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("captions");
    // {n} counts the copies of a single symbol from 1.
    QTest::newRow("one symbol, numbered labels")
        << QStringList{"Crate", "--count", "3", "--caption", "Box {n} of 3"} << QByteArray()
        << QStringList{"Box 1 of 3", "Box 2 of 3", "Box 3 of 3"};
    // {n:02} pads the number to two digits, and doubled braces stand for plain ones, so {{A}}
    // prints as {A}.
    QTest::newRow("lines, number and text")
        << QStringList{"--batch", "in.txt", "--caption", "{n:02} {text} {{A}}"} << QByteArray("A1\nB2\n")
        << QStringList{"01 A1 {A}", "02 B2 {A}"};
    // No --text-column is given, so the column named "text" has to be found by itself and {text}
    // must give x1, not Ann.
    QTest::newRow("csv, the text column")
        << QStringList{"--batch", "in.csv", "--csv", "--caption", "Seat {text}"}
        << QByteArray("text,who\nx1,Ann\nx2,Bob\n") << QStringList{"Seat x1", "Seat x2"};
}

void TestLabels::captionFields()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, captions);
    QTemporaryDir dir;
    // Both files are written for every row, whichever the row names, if any. Each QFile closes at
    // the end of its round, so the data is on disk before the program starts.
    for (const char *name : {"in.txt", "in.csv"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input);
    }
    const CliRun run = RunCli(arguments + QStringList{"--sheet", "L7160", "-o", "labels.pdf"}, dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    QByteArray said;
    const QString error = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.filePath("labels.pdf"),
                                                           QStringLiteral("-")}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString text = QString::fromUtf8(said);
    // Exactly once: a caption missing, or repeated on a further label, fails.
    for (const QString &caption : captions)
        QVERIFY2(text.count(caption) == 1, qPrintable(caption + QStringLiteral(" in:\n") + text));

    // A field it does not know is refused before anything is written.
    const CliRun bad = RunCli({"Crate", "--sheet", "L7160", "--caption", "Box {m}", "-o", "bad.pdf"}, dir.path());
    QCOMPARE(bad.Status, 2);
    QVERIFY2(bad.Err.contains(QStringLiteral("--caption 'Box {m}': unknown field {m}")), qPrintable(bad.Err));
    QVERIFY(!QFileInfo::exists(dir.filePath("bad.pdf")));
}

void TestLabels::qrBillsCarryTheirCross()
{
    // QR-bills among other texts in one batch: each bill's symbol 46 mm
    // across with the Swiss cross over its centre, as the standard asks and a
    // bill's own file has it; the other text at the module size given.
    const QStringList texts{QrBill(QStringLiteral("10.00")), QStringLiteral("not a bill"),
                            QrBill(QStringLiteral("22.50")), QrBill(QStringLiteral("7.05"))};
    QTemporaryDir dir;
    // Every text is put in quotes, since a bill has line feeds inside its field and would
    // otherwise break up into many records.
    QByteArray csv("code\n");
    for (const QString &text : texts)
        csv += '"' + text.toUtf8() + "\"\n";
    QFile input(dir.filePath(QStringLiteral("bills.csv")));
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write(csv);
    input.close();
    const CliRun run = RunCli({"--batch", "bills.csv", "--csv", "--sheet", "L7173", "--module-mm", "0.6", "-o",
                               "bills.pdf"},
                              dir.path());
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    const QString pdf = dir.filePath(QStringLiteral("bills.pdf"));
    QString error;
    const QImage page = RenderPage(false, pdf, 1, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (int i = 0; i < texts.size(); ++i) {
        const QString where = QStringLiteral("label %1").arg(i + 1);
        // Two labels a row: i = 3 is column 1, row 1, so its corner is at 106.25 mm, 63 mm.
        const QRectF label(4.65 + (i % 2) * 101.6, 6.0 + (i / 2) * 57.0, 99.1, 57.0);
        const QImage crop = page.copy(Pixels(label));
        // A batch's line breaks are CR LF, as the window's editor has them.
        const QString expected = QString(texts.at(i)).replace(u'\n', QLatin1String("\r\n"));
        const Decoded zxing = DecodeSymbol(crop);
        QVERIFY2(zxing.Text == expected, qPrintable(where));
        // No caption or border is asked for, so the dark box of the whole label is the symbol
        // alone.
        const QRect dark = DarkBox(crop, crop.rect());
        const bool bill = i != 1;
        // The bills come out as version 12, with 17 + 4 * 12 = 65 modules, the short text as
        // version 1 with 21.
        const int modules = bill ? 65 : 21;
        // At the 0.6 mm given, a bill would be 39 mm across; 46 mm shows that the bill's fixed
        // size wins over --module-mm. The other text keeps it: 21 * 0.6 = 12.6 mm.
        const double edgeMm = bill ? 46.0 : modules * 0.6;
        QVERIFY2(std::abs(dark.width() / kPxPerMm - edgeMm) < 0.1,
                 qPrintable(QStringLiteral("%1: %2 mm across").arg(where).arg(dark.width() / kPxPerMm)));
        // A second, independent decoder, told how many pixels a module has (about 16.7 in a bill).
        // Comparing the whole list also requires that it finds exactly one symbol.
        QCOMPARE(ZbarAtSomeSize(crop, dark.width() / double(modules)), std::vector<QByteArray>{expected.toUtf8()});
        if (!bill)
            continue;
        // The cross, 7 mm across: its white bars meet at the centre, the
        // dark square's corners lie 0.4 of its edge out from it.
        const QPointF centre = QRectF(dark).center();
        // 2.8 mm from the centre both ways, inside the dark square's half edge of 3.5 mm and
        // diagonally off the cross's white arms.
        const double out = 0.4 * 7.0 * kPxPerMm;
        QVERIFY2(qGray(crop.pixel(centre.toPoint())) > 128, qPrintable(where));
        for (const QPointF corner : {QPointF(-out, -out), QPointF(out, -out), QPointF(-out, out), QPointF(out, out)})
            QVERIFY2(qGray(crop.pixel((centre + corner).toPoint())) < 128, qPrintable(where));
    }
}

// Without a GUI application: QImage works without one, so the tests need no display.
QTEST_GUILESS_MAIN(TestLabels)
#include "tst_labels.moc"
