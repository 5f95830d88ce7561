// The Style page through the real window: what the user picks reaches the
// preview, the exports, the clipboard and the print, and the start values
// give back zint's own picture.
#include "decode.h"
#include "windowfixture.h"

#include "app/clipboardcopy.h"
#include "generation/regeneration.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString kQr = QStringLiteral("QR Code (ISO 18004)");
const QString kText = QStringLiteral("https://example.org/window");

// Draws an ellipse on a transparent 48 by 32 ground and saves it as a PNG inside `dir`. The path
// returned is good only while `dir` lives, since QTemporaryDir removes its files when it goes.
QString WriteLogo(const QTemporaryDir &dir)
{
    QImage logo(48, 32, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setBrush(QColor(30, 90, 200));
    painter.drawEllipse(QRectF(1, 1, 46, 30));
    // The painter has to end before the save, so that nothing paints on the image while it is
    // written.
    painter.end();
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    logo.save(path);
    return path;
}

} // namespace

// Both tests drive the window's own widgets, with answers queued in `f.dialogs` beforehand, and
// judge the result from the framed image, the files written and the texts shown.
class TestStyle : public QObject {
    Q_OBJECT

private slots:
    void styleReachesEveryOutput()
    {
        QTemporaryDir dir;
        WindowFixture f;
        f.selectSymbology(kQr);
        f.type(kText);
        // Taken before any style is set; the last part of the test compares against it.
        const QImage plain = f.form->FramedImage();

        f.choose("cbModuleShape", QStringLiteral("Dots"));
        f.choose("cbFinderShape", QStringLiteral("Circle"));
        // The answer is queued before the click that opens the dialog. The count of one below also
        // shows that ticking the box opened no colour dialog by itself.
        f.dialogs.colors.push_back(QColor(160, 32, 64));
        f.find<QCheckBox>("chkFinderColour")->setChecked(true);
        f.find<QPushButton>("btnFinderColour")->click();
        QCOMPARE(f.dialogs.colorDialogs, 1);
        f.dialogs.imageFiles.push_back(WriteLogo(dir));
        f.find<QPushButton>("btnLogo")->click();
        f.find<QLineEdit>("edCaption")->setText(QStringLiteral("Scan me"));
        f.find<QCheckBox>("chkFrame")->setChecked(true);

        QVERIFY2(!f.form->GenerationError(), qPrintable(f.panel(0)));
        const QImage styled = f.form->FramedImage();
        QVERIFY(styled.height() > styled.width()); // the caption's band
        const Decoded decoded = DecodeSymbol(styled);
        QCOMPARE(decoded.Text, kText);
        QVERIFY2(f.find<QLabel>("lblReadout")->text().contains(QStringLiteral("logo covers ")),
                 qPrintable(f.find<QLabel>("lblReadout")->text()));

        // The SVG export and the clipboard's SVG: one path per colour, the logo embedded.
        const QString svgPath = dir.filePath(QStringLiteral("styled.svg"));
        f.dialogs.saveFiles.push_back(svgPath);
        f.action("actExportSVG")->trigger();
        QFile svg(svgPath);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray bytes = svg.readAll();
        QCOMPARE(bytes.count("<path "), 2);
        QVERIFY(bytes.contains("data:image/png;base64,"));
        f.action("actSaveToClipboard")->trigger();
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(clip);
        // Compared byte for byte with the exported file, so export and clipboard must write the
        // same SVG for the same state.
        QCOMPARE(clip->data(QString::fromLatin1(kSvgMimeType)), bytes);

        // The print draws the styled picture at its size.
        ScriptedDialogs::PrintChoice print;
        // The path is set before `push_back`, which stores a copy; a later change to `print` would
        // not reach the queue.
        print.PdfFile = dir.filePath(QStringLiteral("print.pdf"));
        f.dialogs.prints.push_back(print);
        f.action("actPrint")->trigger();
        QVERIFY(QFileInfo(print.PdfFile).size() > 0);

        // Label sheets draw plain symbols, and their dialog says so.
        auto labelNote = [&f] {
            // Opens the label dialog, reads its note and cancels. A label that is missing or
            // hidden gives an empty string.
            QString note;
            f.dialogs.onExec = [&note](QDialog &dialog) {
                // `isHidden()` asks for the label's own state, so the answer does not depend on
                // the dialog being on screen yet.
                if (auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblSheetNote")); label && !label->isHidden())
                    note = label->text();
                return int(QDialog::Rejected);
            };
            f.action("actPrintLabels")->trigger();
            // The handler holds a reference to the local `note`, so it must be gone before this
            // function returns.
            f.dialogs.onExec = nullptr;
            return note;
        };
        QVERIFY2(labelNote().contains(QStringLiteral("plain symbols")), "no note of the style left out");

        // Back to the start values: zint's picture, byte for byte.
        f.choose("cbModuleShape", QStringLiteral("Square"));
        f.choose("cbFinderShape", QStringLiteral("Square"));
        f.find<QCheckBox>("chkFinderColour")->setChecked(false);
        f.find<QLineEdit>("edLogo")->setText(QString());
        // Setting the text from code does not emit `editingFinished`, so the test emits it as
        // leaving the field would.
        emit f.find<QLineEdit>("edLogo")->editingFinished();
        f.find<QLineEdit>("edCaption")->setText(QString());
        f.find<QCheckBox>("chkFrame")->setChecked(false);
        // The finder colour picked above is never reset; unticking its box has to be enough to
        // bring the plain picture back.
        QCOMPARE(f.form->FramedImage(), plain);
        QVERIFY(!f.find<QLabel>("lblReadout")->text().contains(QStringLiteral("logo")));
        QCOMPARE(labelNote(), QString());
    }

    void logoTooLargeIsRefused()
    {
        QTemporaryDir dir;
        WindowFixture f;
        f.selectSymbology(kQr);
        f.type(kText);
        // Level and logo size are set before the logo is picked, so the error checked below
        // belongs to the state with all three in place.
        f.choose("cbErrorCorrection", QStringLiteral("L (7 %)"));
        f.find<QSpinBox>("seLogoSize")->setValue(30);
        f.dialogs.imageFiles.push_back(WriteLogo(dir));
        f.find<QPushButton>("btnLogo")->click();
        QVERIFY(f.form->GenerationError());
        QVERIFY2(f.panel(0).contains(QStringLiteral("needs more error correction than level L gives")),
                 qPrintable(f.panel(0)));
    }
};

// The test class is declared in a .cpp file, so moc's output for it is included right below;
// without it the class's meta-object would be undefined.
QTEST_MAIN(TestStyle)
#include "tst_style.moc"
