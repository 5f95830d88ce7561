// Print-ready output through the real window: the vector formats of the
// export table, the print size and the transparent background of the Symbol
// page, the SVG on the clipboard, printing into a PDF file through QPrinter,
// and Qt's print preview, opened from the print support's module. What is written is rendered by independent programs (rsvg-convert,
// pdftoppm, Ghostscript), measured and decoded with ZXing-C++.
#include "decode.h"
#include "renderers.h"
#include "windowfixture.h"

#include "../export/writertestsupport.h"
#include "app/dialogs.h"
#include "export/rasterwriters.h"
#include "preview/previewimage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>

Q_DECLARE_METATYPE(PrintCopies)

namespace {

const QString kText = QStringLiteral("Tessaly print-ready 0123");
const QColor kCream(250, 240, 200);
constexpr double kModuleMm = 0.75;

/// The window with a QR Code of kText, a quiet zone and a cream background
/// (so the picture's extent shows on white paper), at kModuleMm.
void SetUp(WindowFixture &f)
{
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    auto *quiet = f.find<QComboBox>("cbQuietZone");
    quiet->setCurrentIndex(quiet->findData(int(QuietZone::Standard)));
    emit quiet->activated(quiet->currentIndex());
    f.find<QDoubleSpinBox>("seModuleSize")->setValue(kModuleMm);
    f.dialogs.colors.push_back(kCream);
    f.action("actBackgroundColor")->trigger();
    f.enter(kText);
    QVERIFY(!f.form->GenerationError());
}

/// The picture's size in modules, read from the framed image: zint's raster
/// at scale 1 has 2 pixels a module, the frame is 1 module of 2 pixels.
QSize PictureModules(const WindowFixture &f)
{
    return QSize(f.form->FramedImage().width() / 2, f.form->FramedImage().height() / 2);
}

/// The bounding box of the pixels of `colour` (within a small distance).
QRect ExtentOf(const QImage &image, const QColor &colour)
{
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue()) < 12)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

/// The runs of `colour` along one line of pixels.
int RunsAlong(const QImage &image, const QColor &colour, bool horizontal, int at)
{
    int runs = 0;
    bool inside = false;
    const int length = horizontal ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
        const QColor c = horizontal ? image.pixelColor(i, at) : image.pixelColor(at, i);
        const bool same = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue()) < 12;
        runs += same && !inside;
        inside = same;
    }
    return runs;
}

bool Near(double a, double b, double slack)
{
    return std::abs(a - b) <= slack;
}

/// Whether the process has mapped a file whose name ends with `name`.
bool Mapped(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(u'/' + name + u'\n');
}

} // namespace

class TestPrintReady : public QObject {
    Q_OBJECT

private slots:
    void init();
    void exportMenuListsVectorFormats();
    void vectorExportScans_data();
    void vectorExportScans();
    void readoutStatesPrintSize();
    void transparentBackground();
    void clipboardOffersSvg();
    void printsAtItsSize_data();
    void printsAtItsSize();
    void printRefusedOrCancelled();
    void previewFromThePrintModule();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestPrintReady::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPrintReady::exportMenuListsVectorFormats()
{
    WindowFixture f;
    QStringList captions;
    for (QAction *action : f.find<QMenu>("Export1")->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{"BMP", "JPG", "PNG", "GIF", "TIFF", "EMF", "SVG", "PDF", "EPS"}));
    // Print comes right after the clipboard in the File menu.
    const QList<QAction *> file = f.find<QMenu>("File1")->actions();
    const qsizetype clipboard = file.indexOf(f.action("actSaveToClipboard"));
    QVERIFY(clipboard >= 0 && clipboard + 1 < file.size());
    QCOMPARE(file[clipboard + 1], f.action("actPrint"));
}

void TestPrintReady::vectorExportScans_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("svg") << "actExportSVG" << "qr" << int(VectorFormat::Svg) << false;
    QTest::newRow("pdf") << "actExportPDF" << "qr" << int(VectorFormat::Pdf) << false;
    QTest::newRow("eps") << "actExportEPS" << "qr" << int(VectorFormat::Eps) << false;
    QTest::newRow("svg transparent") << "actExportSVG" << "qr" << int(VectorFormat::Svg) << true;
    QTest::newRow("pdf transparent") << "actExportPDF" << "qr" << int(VectorFormat::Pdf) << true;
}

void TestPrintReady::vectorExportScans()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(bool, transparent);
    WindowFixture f;
    SetUp(f);
    f.find<QCheckBox>("chkTransparent")->setChecked(transparent);
    f.dialogs.saveFiles.push_back(path(name));
    f.action(command.toLatin1().constData())->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    const QStringList written = QDir(m_dir->path()).entryList(QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY(written.first().startsWith(name + u'.'));

    const int dpi = 300;
    const Rendering r = Render(VectorFormat(format), path(written.first()), dpi);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    const Decoded decoded = DecodeSymbol(r.Image);
    QVERIFY(decoded.Valid);
    QCOMPARE(decoded.Text, kText);
    // The picture at its print size: modules times kModuleMm.
    const QSize modules = PictureModules(f);
    const double pixelsPerMm = dpi / 25.4;
    QVERIFY2(Near(r.Image.width(), modules.width() * kModuleMm * pixelsPerMm, 1.5),
             qPrintable(QString::number(r.Image.width())));
    QVERIFY2(Near(r.Image.height(), modules.height() * kModuleMm * pixelsPerMm, 1.5),
             qPrintable(QString::number(r.Image.height())));
    // The background shows, or the paper shows through it.
    const QColor corner = r.Image.pixelColor(r.Image.width() / 2, 2);
    QCOMPARE(corner.rgb(), transparent ? QColor(Qt::white).rgb() : kCream.rgb());
}

void TestPrintReady::readoutStatesPrintSize()
{
    WindowFixture f;
    SetUp(f);
    const QSize modules = PictureModules(f);
    const QString line = f.readout().section(u'\n', 1);
    QCOMPARE(line, QStringLiteral("0.75 mm per module: %1 \u00d7 %2 mm")
                       .arg(QString::number(modules.width() * kModuleMm, 'f', 2).remove(QRegularExpression("\\.?0+$")),
                            QString::number(modules.height() * kModuleMm, 'f', 2).remove(QRegularExpression("\\.?0+$"))));
    // Rotated with border bars, the picture's own size is stated.
    f.action("actBorderAll")->trigger();
    f.action("actRotateRight")->trigger();
    const QSize turned = PictureModules(f);
    QVERIFY(f.readout().contains(
        QStringLiteral(": %1 \u00d7").arg(QString::number(turned.width() * kModuleMm, 'f', 2).remove(QRegularExpression("\\.?0+$")))));
}

void TestPrintReady::transparentBackground()
{
    WindowFixture f;
    SetUp(f);
    // Off: the PNG is exactly what the stated writer makes of the framed image.
    f.dialogs.saveFiles.push_back(path(QStringLiteral("off.png")));
    f.action("actExportPNG")->trigger();
    SaveAsPNG(path(QStringLiteral("stated.png")), f.form->FramedImage());
    QCOMPARE(ReadFileBytes(path(QStringLiteral("off.png"))), ReadFileBytes(path(QStringLiteral("stated.png"))));
    const QRgb frame = f.form->PreviewImage().pixel(9, 1);
    QCOMPARE(QColor(frame), kCream);

    // On: the preview shows a checkerboard where the background is, the
    // PNG is RGBA with the background see-through.
    f.find<QCheckBox>("chkTransparent")->setChecked(true);
    QCOMPARE(f.form->Settings().TransparentBackground, true);
    const QImage preview = f.form->PreviewImage();
    QCOMPARE(preview.pixel(1, 1), qRgb(kCheckerLight, kCheckerLight, kCheckerLight));
    QCOMPARE(preview.pixel(9, 1), qRgb(kCheckerDark, kCheckerDark, kCheckerDark));
    f.dialogs.saveFiles.push_back(path(QStringLiteral("on.png")));
    f.action("actExportPNG")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    const QImage on(path(QStringLiteral("on.png")));
    QVERIFY(on.hasAlphaChannel());
    QCOMPARE(qAlpha(on.pixel(0, 0)), 0);
    QCOMPARE(on.size(), f.form->FramedImage().size());
    // Dark modules stay opaque: the symbol reads on any paper.
    QImage paper(on.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, on);
    QCOMPARE(DecodeSymbol(paper).Text, kText);
}

void TestPrintReady::clipboardOffersSvg()
{
    WindowFixture f;
    SetUp(f);
    f.action("actSaveToClipboard")->trigger();
    QVERIFY(f.dialogs.errors.isEmpty());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasImage());
    QVERIFY2(data->hasFormat(QStringLiteral("image/svg+xml")), qPrintable(data->formats().join(u' ')));
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    QXmlStreamReader xml(svg);
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    const QString file = path(QStringLiteral("pasted.svg"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(svg);
    }
    const Rendering r = Render(VectorFormat::Svg, file, 200);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    QCOMPARE(DecodeSymbol(r.Image).Text, kText);
}

void TestPrintReady::printsAtItsSize_data()
{
    QTest::addColumn<bool>("fit");
    QTest::addColumn<PrintCopies>("copies");
    QTest::newRow("one copy") << false << PrintCopies::One;
    QTest::newRow("fill the page") << false << PrintCopies::FillPage;
    QTest::newRow("fit to page") << true << PrintCopies::One;
}

void TestPrintReady::printsAtItsSize()
{
    QFETCH(bool, fit);
    QFETCH(PrintCopies, copies);
    WindowFixture f;
    SetUp(f);
    const QString pdf = path(QStringLiteral("print.pdf"));
    f.dialogs.prints.push_back(ScriptedDialogs::PrintChoice{pdf, PrintOptions{fit, copies}});
    f.action("actPrint")->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.dialogs.unscripted, 0);

    // The page as QPrinter lays it out: A4, its printable area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    const QSize modules = PictureModules(f);
    const QSizeF picture(modules.width() * kModuleMm, modules.height() * kModuleMm);
    const PrintLayout layout = LayOutPrint(area.size(), picture, PrintOptions{fit, copies});
    QCOMPARE(f.dialogs.printCounts, QStringList{PrintCountText(layout, kModuleMm)});

    const int dpi = 200;
    const double pixelsPerMm = dpi / 25.4;
    const Rendering r = Render(VectorFormat::Pdf, pdf, dpi);
    QVERIFY2(r.Error.isEmpty(), qPrintable(r.Error));
    QVERIFY(Near(r.Image.width(), 210 * pixelsPerMm, 2));
    // The first and the last copy read, each cut out of the page.
    for (const QRectF &copy : {layout.Copies.front(), layout.Copies.back()}) {
        const QRectF onPage(area.topLeft() + copy.topLeft(), copy.size());
        const QRect pixels(QPoint(int(onPage.left() * pixelsPerMm), int(onPage.top() * pixelsPerMm)),
                           QPoint(int(onPage.right() * pixelsPerMm), int(onPage.bottom() * pixelsPerMm)));
        const Decoded decoded = DecodeSymbol(r.Image.copy(pixels));
        QVERIFY(decoded.Valid);
        QCOMPARE(decoded.Text, kText);
    }

    // Counted in the rendering: copies across the first row and down the first column.
    const QRect extent = ExtentOf(r.Image, kCream);
    const QRectF first(area.topLeft() + layout.Copies.front().topLeft(), layout.Copies.front().size());
    // Along the quiet zone, where each copy is all background, not through
    // its modules.
    const int quietRow = int((first.top() + 1.5 * kModuleMm * layout.Scale) * pixelsPerMm);
    const int quietColumn = int((first.left() + 1.5 * kModuleMm * layout.Scale) * pixelsPerMm);
    QCOMPARE(RunsAlong(r.Image, kCream, true, quietRow), layout.Columns);
    QCOMPARE(RunsAlong(r.Image, kCream, false, quietColumn), layout.Rows);
    // Each copy at its size (times the fitting scale), the whole grid where
    // the layout puts it on the page.
    const QRectF expected((area.left() + layout.Copies.front().left()) * pixelsPerMm,
                          (area.top() + layout.Copies.front().top()) * pixelsPerMm,
                          (layout.Copies.back().right() - layout.Copies.front().left()) * pixelsPerMm,
                          (layout.Copies.back().bottom() - layout.Copies.front().top()) * pixelsPerMm);
    QVERIFY2(Near(extent.left(), expected.left(), 2) && Near(extent.top(), expected.top(), 2)
                 && Near(extent.width(), expected.width(), 2) && Near(extent.height(), expected.height(), 2),
             qPrintable(QStringLiteral("printed %1,%2 %3 x %4; expected %5,%6 %7 x %8")
                            .arg(extent.left()).arg(extent.top()).arg(extent.width()).arg(extent.height())
                            .arg(expected.left()).arg(expected.top()).arg(expected.width()).arg(expected.height())));
    if (!fit)
        QVERIFY(Near(layout.Copies.front().width(), picture.width(), 1e-9));
}

void TestPrintReady::printRefusedOrCancelled()
{
    WindowFixture f;
    f.type(QStringLiteral("K"));
    f.action("actClear")->trigger();
    f.action("actPrint")->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("No image!")});
    QVERIFY(f.dialogs.printCounts.isEmpty());
    QCOMPARE(f.dialogs.unscripted, 0);

    f.dialogs.errors.clear();
    f.type(QStringLiteral("Kelvaro"));
    f.dialogs.prints.push_back(std::nullopt);
    f.action("actPrint")->trigger();
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());

    // A PDF file that cannot be made says so.
    f.dialogs.prints.push_back(ScriptedDialogs::PrintChoice{path(QStringLiteral("no/such/folder/x.pdf")), {}});
    f.action("actPrint")->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Could not print.")});
}

void TestPrintReady::previewFromThePrintModule()
{
    WindowFixture f;
    SetUp(f);
    // Qt Print Support's side is a module of its own, opened on the first print.
    const QString module = QStringLiteral("tessaly-printing.so");
    QVERIFY(!Mapped(module));

    // The real preview, as the user sees it: its copy count, then Fit to
    // page, which paints the preview anew; then closed without printing.
    QStringList counts;
    std::optional<PrintOptions> kept;
    f.dialogs.onPrint = [&](QWidget *parent, PrintJob &job) {
        QTimer::singleShot(0, parent, [&counts] {
            QLabel *count = nullptr;
            const bool shown = QTest::qWaitFor([&count] {
                QWidget *modal = QApplication::activeModalWidget();
                count = modal && modal->objectName() == QLatin1String("printPreview")
                            ? modal->findChild<QLabel *>(QStringLiteral("lblCopyCount"))
                            : nullptr;
                return count && !count->text().isEmpty();
            });
            if (shown) {
                counts << count->text();
                count->window()->findChild<QCheckBox *>(QStringLiteral("chkFitToPage"))->click();
                if (QTest::qWaitFor([&] { return count->text() != counts.front(); }))
                    counts << count->text();
            }
            // Whatever is open (an error box when the module failed) is closed.
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        const bool printed = QtDialogs().Print(parent, job);
        kept = job.Options;
        return printed;
    };
    f.action("actPrint")->trigger();
    QVERIFY(Mapped(module));
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));

    // The preview's page is the printer's default one, as a QPrinter of the
    // test's own has it.
    QPrinter printer(QPrinter::HighResolution);
    const QSizeF area = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    const QSize modules = PictureModules(f);
    const QSizeF picture(modules.width() * kModuleMm, modules.height() * kModuleMm);
    QCOMPARE(counts, QStringList({PrintCountText(LayOutPrint(area, picture, PrintOptions{}), kModuleMm),
                                  PrintCountText(LayOutPrint(area, picture, PrintOptions{true, PrintCopies::One}),
                                                 kModuleMm)}));
    // The last choice is kept, also when the preview is closed without printing.
    QVERIFY(kept && kept->FitToPage);
}

QTEST_MAIN(TestPrintReady)
#include "tst_printready.moc"
