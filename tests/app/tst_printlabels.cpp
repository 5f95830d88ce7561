// File > Print labels... in the real window: the sheet chosen in the dialog
// (a preset, or custom sizes), the labels written as one PDF through the
// save dialog, rendered by poppler and read back label by label (ZXing-C++
// through the program's reader, zbar), the caption found as real text in an
// embedded font; a custom sheet that cannot be used keeps OK disabled; a
// symbol too large for its label is refused unless fitted.
#include "renderers.h"
#include "windowfixture.h"
#include "zbarread.h"
#include "app/labelsheetdialog.h"
#include "export/labelsheet.h"
#include "generation/symbolgenerator.h"
#include "scan/symbolreader.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

template <typename T> T *In(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control named %s in the dialog", name);
    return w;
}

/// The labels of the first page of `pdf` on `sheet` (rendered by pdftoppm
/// at 300 dpi), each cut out and read by ZXing-C++ (through the program's
/// reader) and by zbar: how many of them hold `text` for each.
struct PageRead {
    int Zxing = 0;
    int Zbar = 0;
    QString Error;
};

/// What ZXing-C++ and zbar read on each label of the first page of `pdf`
/// (rendered by pdftoppm at 300 dpi), in the sheet's across order: the
/// text both agree on, empty where either reads none or they differ.
QStringList LabelTexts(const QString &pdf, const SheetGeometry &sheet, QString &error)
{
    QStringList texts;
    const Rendering page = Render(VectorFormat::Pdf, pdf, 300);
    error = page.Error;
    const double pixelsPerMm = 300 / 25.4;
    for (int row = 0; row < sheet.Rows && error.isEmpty(); ++row)
        for (int column = 0; column < sheet.Columns; ++column) {
            const QRectF mm = sheet.LabelRect(row, column);
            const QImage label = page.Image.copy(QRectF(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm).toRect());
            const std::vector<ReadSymbol> zxing = ReadSymbols(label).Symbols;
            const std::vector<QByteArray> zbar = ZbarReadAll(label);
            const bool agree = zxing.size() == 1 && zbar.size() == 1 && zxing.front().Bytes == zbar.front();
            texts << (agree ? QString::fromUtf8(zbar.front()) : QString());
        }
    return texts;
}

PageRead ReadLabels(const QString &pdf, const SheetGeometry &sheet, const QByteArray &text)
{
    PageRead read;
    const Rendering page = Render(VectorFormat::Pdf, pdf, 300);
    if (!page.Error.isEmpty()) {
        read.Error = page.Error;
        return read;
    }
    const double pixelsPerMm = 300 / 25.4;
    for (int row = 0; row < sheet.Rows; ++row)
        for (int column = 0; column < sheet.Columns; ++column) {
            const QRectF mm = sheet.LabelRect(row, column);
            const QImage label = page.Image.copy(QRectF(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm).toRect());
            const std::vector<ReadSymbol> zxing = ReadSymbols(label).Symbols;
            read.Zxing += zxing.size() == 1 && zxing.front().Bytes == text;
            const std::vector<QByteArray> zbar = ZbarReadAll(label);
            read.Zbar += zbar.size() == 1 && zbar.front() == text;
        }
    return read;
}

} // namespace

class TestPrintLabels : public QObject {
    Q_OBJECT
private slots:
    void presetSheetWithCaption();
    void customSheet();
    void tooLargeUnlessFitted();
    void rowsOfAFile();
    void captionFieldsAndBillsFromRows();
    void everyShortcutReachesItsField();
};

void TestPrintLabels::presetSheetWithCaption()
{
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(QStringLiteral("https://example.org/asset/0042"));
    QTRY_VERIFY(!f.form->GenerationError());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    bool shown = false;
    f.dialogs.onExec = [&](QDialog &dialog) {
        shown = true;
        auto *sheet = In<QComboBox>(dialog, "cbSheet");
        sheet->setCurrentIndex(sheet->findText(QStringLiteral("L7160"), Qt::MatchStartsWith));
        // A preset shows its sizes and keeps them from being edited.
        if (In<QDoubleSpinBox>(dialog, "seSheetLabelWidth")->isEnabled()
            || In<QDoubleSpinBox>(dialog, "seSheetLabelWidth")->value() != 63.5)
            return int(QDialog::Rejected);
        In<QSpinBox>(dialog, "seStartLabel")->setValue(5);
        In<QLineEdit>(dialog, "edCaption")->setText(QStringLiteral("Asset 42"));
        In<QCheckBox>(dialog, "chkLabelBorder")->setChecked(true);
        auto *colours = In<QComboBox>(dialog, "cbLabelColours");
        colours->setCurrentIndex(colours->findText(QStringLiteral("GRAY")));
        return int(QDialog::Accepted);
    };
    f.dialogs.saveFiles.push_back(dir.filePath(QStringLiteral("labels")));
    f.action("actPrintLabels")->trigger();
    QVERIFY(shown);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.dialogs.saveFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
    QVERIFY(QFileInfo::exists(pdf));

    // The rest of the sheet from label 5: 17 labels, each read by both.
    const PageRead read = ReadLabels(pdf, SheetPresetNamed(QStringLiteral("L7160"))->Geometry,
                                     QByteArrayLiteral("https://example.org/asset/0042"));
    QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
    QCOMPARE(read.Zxing, 17);
    QCOMPARE(read.Zbar, 17);
    // The caption as real text, in an embedded font; black as gray.
    QByteArray said;
    QString error = Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(int(said.count("Asset 42")), 17);
    error = Run(QStringLiteral("pdffonts"), {pdf}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(said.contains(" yes "), said.constData());
    // The colours as gray (the page streams unpacked by qpdf).
    const QString unpacked = dir.filePath(QStringLiteral("unpacked.pdf"));
    error = Run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, unpacked});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFile plain(unpacked);
    QVERIFY(plain.open(QIODevice::ReadOnly));
    const QByteArray streams = plain.readAll();
    QVERIFY(streams.contains(" g\n") && !streams.contains(" rg\n"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // Again to the same name: asked first; No keeps the file.
    f.dialogs.onExec = [](QDialog &) { return int(QDialog::Accepted); };
    f.dialogs.saveFiles.push_back(pdf);
    f.dialogs.answers.push_back(Dialogs::Answer::No);
    f.action("actPrintLabels")->trigger();
    QCOMPARE(f.dialogs.questions.size(), 1);
    QFile again(pdf);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
}

void TestPrintLabels::customSheet()
{
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(QStringLiteral("custom"));
    QTRY_VERIFY(!f.form->GenerationError());
    QTemporaryDir dir;
    bool problemShown = false;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *sheet = In<QComboBox>(dialog, "cbSheet");
        sheet->setCurrentIndex(sheet->findText(QStringLiteral("Custom")));
        auto *ok = In<QDialogButtonBox>(dialog, "labelButtons")->button(QDialogButtonBox::Ok);
        if (!In<QDoubleSpinBox>(dialog, "seSheetPitchX")->isEnabled())
            return int(QDialog::Rejected);
        // Labels that overlap: said, and OK disabled.
        In<QDoubleSpinBox>(dialog, "seSheetLabelWidth")->setValue(80);
        In<QDoubleSpinBox>(dialog, "seSheetPitchX")->setValue(70);
        problemShown = !ok->isEnabled() && In<QLabel>(dialog, "lblSheetProblem")->isVisibleTo(&dialog);
        // A 2 x 2 sheet of 80 x 60 mm labels.
        In<QDoubleSpinBox>(dialog, "seSheetPageWidth")->setValue(200);
        In<QDoubleSpinBox>(dialog, "seSheetPageHeight")->setValue(150);
        In<QDoubleSpinBox>(dialog, "seSheetTop")->setValue(10);
        In<QDoubleSpinBox>(dialog, "seSheetLeft")->setValue(10);
        In<QDoubleSpinBox>(dialog, "seSheetLabelHeight")->setValue(60);
        In<QDoubleSpinBox>(dialog, "seSheetPitchX")->setValue(90);
        In<QDoubleSpinBox>(dialog, "seSheetPitchY")->setValue(70);
        In<QSpinBox>(dialog, "seSheetColumns")->setValue(2);
        In<QSpinBox>(dialog, "seSheetRows")->setValue(2);
        In<QSpinBox>(dialog, "seLabelCount")->setValue(6); // a second page
        return ok->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    const QString pdf = dir.filePath(QStringLiteral("custom.pdf"));
    f.dialogs.saveFiles.push_back(pdf);
    f.action("actPrintLabels")->trigger();
    QVERIFY(problemShown);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    SheetGeometry custom{QSizeF(200, 150), 10, 10, QSizeF(80, 60), 90, 70, 2, 2};
    const PageRead read = ReadLabels(pdf, custom, QByteArrayLiteral("custom"));
    QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
    QCOMPARE(read.Zxing, 4);
    QCOMPARE(read.Zbar, 4);
    QByteArray info;
    const QString error = Run(QStringLiteral("pdfinfo"), {pdf}, &info);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(QRegularExpression(QStringLiteral("Pages: +2\\n")).match(QString::fromUtf8(info)).hasMatch(), info.constData());
    QVERIFY2(QRegularExpression(QStringLiteral("Page size: +566.9\\d* x 425.19\\d* pts")).match(QString::fromUtf8(info)).hasMatch(),
             info.constData());
}

void TestPrintLabels::tooLargeUnlessFitted()
{
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(QString(300, u'x'));
    QTRY_VERIFY(!f.form->GenerationError());
    QTemporaryDir dir;
    bool fit = false;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *sheet = In<QComboBox>(dialog, "cbSheet");
        sheet->setCurrentIndex(sheet->findText(QStringLiteral("5167"), Qt::MatchStartsWith)); // 1/2 in tall
        In<QSpinBox>(dialog, "seLabelCount")->setValue(3);
        In<QCheckBox>(dialog, "chkFitToLabel")->setChecked(fit);
        return int(QDialog::Accepted);
    };
    const QString pdf = dir.filePath(QStringLiteral("small.pdf"));
    f.action("actPrintLabels")->trigger();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.front().contains(QStringLiteral("does not fit the label's room")),
             qPrintable(f.dialogs.errors.front()));
    QVERIFY(f.dialogs.saveFilters.isEmpty()); // nothing asked, nothing written

    fit = true;
    f.dialogs.saveFiles.push_back(pdf);
    f.action("actPrintLabels")->trigger();
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.front().startsWith(QStringLiteral("The symbols were scaled down to fit their labels")),
             qPrintable(f.dialogs.messages.front()));
}

void TestPrintLabels::rowsOfAFile()
{
    // A spreadsheet's CSV (a byte-order mark, CR LF, a quoted caption with a
    // comma, an empty row, a short row): one label a row,
    // the text and caption from the columns named in the dialog, in order
    // from the start label; the row that cannot be used is listed.
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(QStringLiteral("not on the labels"));
    QTRY_VERIFY(!f.form->GenerationError());
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("assets.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFid,caption,code\r\n"
               "1,\"Desk, oak\",ASSET-0001\r\n"
               ",,\r\n"
               "2,Chair \xC3\xBC,ASSET-0002\r\n"
               "3\r\n"
               "4,Lamp,ASSET-0004\r\n");
    file.close();
    f.dialogs.openFiles.push_back(csv);
    bool layoutFollowed = false;
    bool countDisabled = false;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *sheet = In<QComboBox>(dialog, "cbSheet");
        sheet->setCurrentIndex(sheet->findText(QStringLiteral("L7160"), Qt::MatchStartsWith));
        auto *source = In<QComboBox>(dialog, "cbLabelSource");
        source->setCurrentIndex(1);
        auto *ok = In<QDialogButtonBox>(dialog, "labelButtons")->button(QDialogButtonBox::Ok);
        if (ok->isEnabled()) // no file named yet
            return int(QDialog::Rejected);
        In<QPushButton>(dialog, "btnLabelFile")->click();
        layoutFollowed = In<QComboBox>(dialog, "cbLabelLayout")->currentIndex() == 1
                         && In<QLineEdit>(dialog, "edLabelFile")->text() == csv;
        countDisabled = !In<QSpinBox>(dialog, "seLabelCount")->isEnabled();
        In<QLineEdit>(dialog, "edTextColumn")->setText(QStringLiteral("code"));
        In<QLineEdit>(dialog, "edCaptionColumn")->setText(QStringLiteral("caption"));
        In<QSpinBox>(dialog, "seStartLabel")->setValue(2);
        return ok->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
    f.dialogs.saveFiles.push_back(pdf);
    f.action("actPrintLabels")->trigger();
    QCOMPARE(f.dialogs.openDialogs, 1);
    QVERIFY(layoutFollowed);
    QVERIFY(countDisabled);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral(
                                     "Rows that took no label:\nline 5: the row has 1 fields, fewer than the header")});

    QString error;
    const QStringList texts = LabelTexts(pdf, SheetPresetNamed(QStringLiteral("L7160"))->Geometry, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList expected(21);
    expected[1] = QStringLiteral("ASSET-0001");
    expected[2] = QStringLiteral("ASSET-0002");
    expected[3] = QStringLiteral("ASSET-0004");
    QCOMPARE(texts, expected);
    // Each caption as real text, in its label's place (pdftotext -layout
    // keeps the three labels of a row on one line, left to right).
    QByteArray said;
    error = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString layout = QString::fromUtf8(said);
    QVERIFY2(QRegularExpression(QStringLiteral("Desk, oak +Chair \u00fc")).match(layout).hasMatch(), said.constData());
    QVERIFY2(layout.contains(QStringLiteral("Lamp")), said.constData());
    QVERIFY2(!layout.contains(QStringLiteral("not on the labels")), said.constData());

    // A column that is not there: said, nothing written.
    f.dialogs.onExec = [&](QDialog &dialog) {
        In<QComboBox>(dialog, "cbLabelSource")->setCurrentIndex(1);
        In<QLineEdit>(dialog, "edLabelFile")->setText(csv);
        In<QComboBox>(dialog, "cbLabelLayout")->setCurrentIndex(1);
        In<QLineEdit>(dialog, "edTextColumn")->setText(QStringLiteral("barcode"));
        return int(QDialog::Accepted);
    };
    f.action("actPrintLabels")->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral(
                                   "No label printed: no column named 'barcode' (the header has: id, caption, code)")});
}

void TestPrintLabels::captionFieldsAndBillsFromRows()
{
    // The caption's fields filled in for each label, as on the command line;
    // a QR-bill row gets its standard's symbol (46 mm, the Swiss cross), the
    // plain row beside it the window's module size, whatever the window shows.
    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.memo()->setPlainText(QStringLiteral("the window's text"));
    QTRY_VERIFY(!f.form->GenerationError());
    const QString bill = QStringList{"SPC", "0200", "1", "CH9300762011623852957", "S", "Muster AG", "", "", "8000",
                                     "Zurich", "CH", "", "", "", "", "", "", "", "5.00", "CHF", "", "", "", "", "", "",
                                     "", "NON", "", "", "EPD"}
                             .join(QLatin1String("\r\n"));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("code\r\n\"" + bill.toUtf8() + "\"\r\nplain row\r\n");
    file.close();
    QStringList problems;
    bool okWhileWrong = false;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *sheet = In<QComboBox>(dialog, "cbSheet");
        sheet->setCurrentIndex(sheet->findText(QStringLiteral("L7173"), Qt::MatchStartsWith));
        In<QComboBox>(dialog, "cbLabelSource")->setCurrentIndex(1);
        In<QLineEdit>(dialog, "edLabelFile")->setText(csv);
        In<QComboBox>(dialog, "cbLabelLayout")->setCurrentIndex(1);
        auto *ok = In<QDialogButtonBox>(dialog, "labelButtons")->button(QDialogButtonBox::Ok);
        auto *caption = In<QLineEdit>(dialog, "edCaption");
        for (const char *wrong : {"No. {m}", "{name}", "No. {n"}) {
            caption->setText(QLatin1String(wrong));
            okWhileWrong |= ok->isEnabled();
            problems << In<QLabel>(dialog, "lblSheetProblem")->text();
        }
        caption->setText(QStringLiteral("No. {n:02} {{ok}}"));
        return ok->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    const QString pdf = dir.filePath(QStringLiteral("rows.pdf"));
    f.dialogs.saveFiles.push_back(pdf);
    f.action("actPrintLabels")->trigger();
    QVERIFY(!okWhileWrong);
    QCOMPARE(problems, (QStringList{
                           QStringLiteral("The caption 'No. {m}': unknown field {m} (known: {n}, {n:0W}, {text}, {name})."),
                           QStringLiteral("The caption '{name}': {name} has no column here; a file's caption column "
                                          "gives each label its own caption."),
                           QStringLiteral("The caption 'No. {n': a '{' without its '}'.")}));
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'\n')));

    QByteArray said;
    QString error = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &said);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(int(said.count("No. 01 {ok}")), 1);
    QCOMPARE(int(said.count("No. 02 {ok}")), 1);
    const SheetGeometry sheet = SheetPresetNamed(QStringLiteral("L7173"))->Geometry;
    const QStringList texts = LabelTexts(pdf, sheet, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(texts.mid(0, 3), (QStringList{bill, QStringLiteral("plain row"), QString()}));
    // The bill's symbol 46 mm across, the cross's white centre and dark
    // corners; the plain row's at the window's 0.5 mm a module.
    const Rendering page = Render(VectorFormat::Pdf, pdf, 300);
    QVERIFY2(page.Error.isEmpty(), qPrintable(page.Error));
    const double pixelsPerMm = 300 / 25.4;
    for (int column = 0; column < 2; ++column) {
        const QRectF mm = sheet.LabelRect(0, column);
        const QImage label = page.Image.copy(QRectF(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm).toRect())
                                 .convertToFormat(QImage::Format_Grayscale8);
        // The symbol's top row runs from one finder pattern to the other:
        // its first and last dark pixels are the symbol's edges.
        int top = 0;
        const auto darkIn = [&label](int y) {
            const uchar *line = label.constScanLine(y);
            return std::find_if(line, line + label.width(), [](uchar v) { return v < 128; }) - line;
        };
        while (top < label.height() && darkIn(top) == label.width())
            ++top;
        QVERIFY(top + 2 < label.height());
        const uchar *line = label.constScanLine(top + 2);
        int left = 0, right = label.width() - 1;
        while (line[left] >= 128)
            ++left;
        while (line[right] >= 128)
            --right;
        const double widthMm = (right - left + 1) / pixelsPerMm;
        QVERIFY2(std::abs(widthMm - (column == 0 ? 46.0 : 21 * 0.5)) < 0.15, qPrintable(QString::number(widthMm)));
        if (column != 0)
            continue;
        // The symbol is square: its centre from its left, right and top.
        const QPointF centre((left + right) / 2.0, top + (right - left) / 2.0);
        QVERIFY(qGray(label.pixel(centre.toPoint())) > 128);
        const double out = 0.4 * 7.0 * pixelsPerMm;
        for (const QPointF corner : {QPointF(-out, -out), QPointF(out, out)})
            QVERIFY(qGray(label.pixel((centre + corner).toPoint())) < 128);
    }
}

void TestPrintLabels::everyShortcutReachesItsField()
{
    // A label with an underlined letter must lead to a field: without one
    // Qt shows the '&' itself and Alt+letter does nothing (a label beside a
    // row of two widgets gets no field from the form by itself).
    WindowFixture f;
    f.memo()->setPlainText(QStringLiteral("Kelvaro"));
    QTRY_VERIFY(!f.form->GenerationError());
    int labels = 0;
    QStringList faults;
    f.dialogs.onExec = [&](QDialog &dialog) {
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->text().contains(u'&'))
                continue;
            ++labels;
            if (!label->buddy())
                faults << label->text();
        }
        return int(QDialog::Rejected);
    };
    f.action("actPrintLabels")->trigger();
    QVERIFY(labels > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("no field for: ") + faults.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestPrintLabels)
#include "tst_printlabels.moc"
