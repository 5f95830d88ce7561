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
