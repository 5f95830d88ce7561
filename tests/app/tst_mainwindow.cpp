// The main window driven as a user drives it: start-up state, typing,
// symbology, zoom, the status bar, the about box and the web links.
#include "decode.h"
#include "windowfixture.h"

#include "app/aboutform.h"

#include <QMenuBar>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

// Runs the whole window and compares what a user would notice with what the form holds: settings,
// status panels, the framed image and the preview. Each test opens a fresh WindowFixture, which
// starts in the error state of an empty editor, so tests that need a picture enter text first.
// Symbols are read back with DecodeSymbol(), which checks the picture itself and not just the
// "Ready" message. Dialogs and web links go through f.dialogs, which gives prepared answers and
// records what was shown or opened.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startUpState();
    void typedTextDecodes_data();
    void typedTextDecodes();
    void nulInsideLoadedTextIsEncoded();
    void borderedSymbolStillScans_data();
    void borderedSymbolStillScans();
    void zoomPositions_data();
    void zoomPositions();
    void zoomButtonsStopAtTheEnds();
    void normalPreview_data();
    void normalPreview();
    void failureAfterSuccessKeepsFramedImage();
    void symbologyChangeKeepsTextAndResetsRotation();
    void previewIsCentredAndShowsFramedImage();
    void aboutBoxAndWebLinks();
    void everyCommandHasItsHint();
    void statusPanelColour();
    void choosingColoursFillsNoCache();
    void resizeGrowsOnlyThePreview();
    void exitClosesTheWindow();
    void longStatusMessageIsElided();
    void colourCaptionsAreNotClipped_data();
    void colourCaptionsAreNotClipped();
};

void TestMainWindow::startUpState()
{
    WindowFixture f;
    auto *symbology = f.find<QComboBox>("cbSymbology");
    QCOMPARE(symbology->count(), 2);
    QCOMPARE(symbology->itemText(0), QStringLiteral("Micro QR Code"));
    QCOMPARE(symbology->itemText(1), QStringLiteral("QR Code (ISO 18004)"));
    QCOMPARE(symbology->currentIndex(), 0);
    QCOMPARE(f.form->Settings().Symbology, Symbology::MicroQr);
    QCOMPARE(f.find<QLabel>("lblCharset")->text(), QStringLiteral("Alphanumeric and/or bytes"));
    QCOMPARE(f.find<QLabel>("lblExample")->text(), QStringLiteral("Kelvaro"));
    QVERIFY(f.find<QWidget>("btnLoadFromFile")->isVisible());
    QCOMPARE(f.find<QComboBox>("cbBorderType")->currentText(), QStringLiteral("None"));
    // Without a border the width has no effect, so the box is disabled, yet it already holds the 1
    // that a first border will use.
    QVERIFY(!f.find<QSpinBox>("seBorderWidth")->isEnabled());
    QCOMPARE(f.find<QSpinBox>("seBorderWidth")->value(), 1);
    QVERIFY(f.action("actBorderNone")->isChecked());
    QCOMPARE(f.find<QSlider>("tbScale")->value(), 100);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Tessaly"));

    // The empty editor leaves the window in the no-image state.
    QCOMPARE(f.panel(0), QStringLiteral("Error 778: No input data"));
    QCOMPARE(f.panel(1), QStringLiteral("0x0 px (scale: 1)"));
    QCOMPARE(f.panel(2), QStringLiteral("Chars - 0, Bytes - 0"));
    QCOMPARE(f.panel(3), QString());
    QVERIFY(f.form->GenerationError());
    QVERIFY(f.form->FramedImage().isNull());
    QVERIFY(!f.form->PreviewImage().isNull()); // the placard
    // Building the window sets many controls, but all of that must end in a single run.
    QCOMPARE(f.form->RegenerationCount(), 1);

    const GenerationSettings &s = f.form->Settings();
    QCOMPARE(s.Rotation, 0);
    QCOMPARE(s.BorderKind, BorderKind::None);
    QCOMPARE(s.BorderWidth, 1);
    QCOMPARE(s.Scale, 1.0f);
    QCOMPARE(s.BackgroundColor, 0x00FFFFFFu);
    QCOMPARE(s.ForegroundColor, 0u);
    QCOMPARE(s.WhitespaceWidth, 0);
    QCOMPARE(s.BarcodeHeight, 50);

    // The client area opens at 717 x 523 below the menu bar.
    QCOMPARE(f.form->width(), 717);
    // The form's height includes the menu bar, whose height depends on the platform's font, so it
    // is taken off before comparing.
    QCOMPARE(f.form->height() - f.form->menuBar()->sizeHint().height(), 523);
}

void TestMainWindow::typedTextDecodes_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("counts");
    const QString micro = QStringLiteral("Micro QR Code");
    const QString qr = QStringLiteral("QR Code (ISO 18004)");
    QTest::newRow("micro ascii") << micro << "Kelvaro1" << "Chars - 8, Bytes - 8";
    // Chars counts UTF-16 units and Bytes counts UTF-8: the accented letter is one unit but two
    // bytes, giving 4 and 5.
    QTest::newRow("micro accented") << micro << QStringLiteral("caf\u00e9") << "Chars - 4, Bytes - 5";
    QTest::newRow("micro two lines") << micro << "a\r\nb" << "Chars - 4, Bytes - 4";
    QTest::newRow("qr ascii") << qr << "Hello, Tessaly 123" << "Chars - 18, Bytes - 18";
    // Three of the 14 letters and spaces take two bytes each, which makes 17.
    QTest::newRow("qr accented") << qr << QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln") << "Chars - 14, Bytes - 17";
    QTest::newRow("qr two lines") << qr << "first line\r\nsecond" << "Chars - 18, Bytes - 18";
    // The last character is a surrogate pair in UTF-16 and four bytes in UTF-8: 6 + 2 = 8
    // characters, 6 + 4 = 10 bytes.
    QTest::newRow("qr outside BMP") << qr << QStringLiteral("smile \U0001F600") << "Chars - 8, Bytes - 10";
}

void TestMainWindow::typedTextDecodes()
{
    QFETCH(QString, symbology);
    QFETCH(QString, text);
    QFETCH(QString, counts);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.enter(text);
    QCOMPARE(f.form->InputEdit().GetText(), text);
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
    QVERIFY(!f.form->GenerationError());
    QCOMPARE(f.panel(2), counts);

    const QString format = symbology.startsWith(u'M') ? QStringLiteral("MicroQRCode") : QStringLiteral("QRCode");
    // Bytes are compared as well as text, because a reader has to guess the encoding to produce
    // text and the raw bytes show what was really encoded. A QFAIL in here returns from the
    // lambda; the failure is recorded for the test all the same.
    auto check = [&](const char *where) {
        const Decoded d = DecodeSymbol(f.form->FramedImage());
        if (!d.Valid || d.Bytes != text.toUtf8() || d.Format != format)
            QFAIL(qPrintable(QStringLiteral("%1: read %2 '%3'").arg(QLatin1String(where), d.Format, d.Text)));
        QCOMPARE(d.Text, text);
    };
    check("plain");
    // What the user sees decodes as well.
    QVERIFY(DecodeSymbol(f.find<QWidget>("PaintArea")->grab().toImage()).Bytes == text.toUtf8());

    // Three borders at four angles give twelve pictures to read.
    for (const char *border : {"actBorderNone", "actBorderTB", "actBorderAll"}) {
        f.action(border)->trigger();
        for (int turn = 0; turn < 4; ++turn) {
            // Turn 0 expects 0 degrees for the second and third border too: the fourth click of
            // the round before has gone from 270 back to 0.
            QCOMPARE(f.form->Settings().Rotation, turn * 90);
            check(qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(border)).arg(turn * 90)));
            f.find<QToolButton>("tbRotateRight")->click();
        }
    }
}

void TestMainWindow::nulInsideLoadedTextIsEncoded()
{
    // A loaded file can hold a NUL; every byte is data, none ends the text early.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nul.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length 5 must be given; without it the array would end at the NUL and the file would
    // hold just "AB".
    file.write(QByteArray("AB\0CD", 5));
    file.close();

    WindowFixture f;
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.dialogs.openFiles.push_back(path);
    f.find<QPushButton>("btnLoadFromFile")->click();
    QCOMPARE(f.form->InputEdit().GetText(), QString::fromLatin1("AB\0CD", 5));
    QCOMPARE(f.panel(2), QStringLiteral("Chars - 5, Bytes - 5"));
    QCOMPARE(f.panel(0), QStringLiteral("Ready"));
    // The count in the status bar could be right while the encoder stopped at the NUL, so the
    // symbol itself is read.
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Bytes, QByteArray("AB\0CD", 5));
}

void TestMainWindow::borderedSymbolStillScans_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("width");
    // Two symbologies, two borders and two widths make eight rows.
    for (const char *s : {"Micro QR Code", "QR Code (ISO 18004)"})
        for (const char *a : {"actBorderTB", "actBorderAll"})
            for (int w : {1, 10})
                QTest::addRow("%s %s width %d", s, a, w) << QString::fromLatin1(s) << QString::fromLatin1(a) << w;
}

void TestMainWindow::borderedSymbolStillScans()
{
    QFETCH(QString, symbology);
    QFETCH(QString, action);
    QFETCH(int, width);
    WindowFixture f;
    f.selectSymbology(symbology);
    f.type(QStringLiteral("Kelvaro"));
    // Measured before a border is set, as the reference for both the growth and the way back.
    const QSize plain = f.form->FramedImage().size();
    f.action(action.toLatin1().constData())->trigger();
    f.find<QSpinBox>("seBorderWidth")->setValue(width);
    QCOMPARE(f.form->Settings().BorderWidth, width);
    const QImage bordered = f.form->FramedImage();
    QVERIFY(bordered.width() > plain.width() || bordered.height() > plain.height());
    // The bars are drawn in the foreground colour at the image's edge...
    const int edgeRow = 2; // below the 2-pixel frame
    // Both kinds of border have a bar along the top, so one pixel in the middle of that edge
    // serves every row. Rows 0 and 1 belong to the frame.
    QCOMPARE(bordered.pixelColor(bordered.width() / 2, edgeRow), QColor(Qt::black));
    // ...and the symbol inside them still scans.
    QCOMPARE(DecodeSymbol(bordered).Text, QStringLiteral("Kelvaro"));

    // Back to no border: the very same picture as before.
    f.action("actBorderNone")->trigger();
    // The reference was taken with the starting width of 1, so a row that set 10 must also return
    // to the plain size.
    QCOMPARE(f.form->FramedImage().size(), plain);
}

void TestMainWindow::zoomPositions_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("scaleText");
    // The scale is (200 - position) / 100, so the top of the bar gives the largest picture: 0
    // gives 2, 150 gives 0.5, 193 gives 0.07.
    QTest::newRow("top") << 0 << 2.0f << "2";
    QTest::newRow("normal") << 100 << 1.0f << "1";
    QTest::newRow("150") << 150 << 0.5f << "0.5";
    QTest::newRow("193") << 193 << 0.07f << "0.07";
    QTest::newRow("199") << 199 << 0.01f << "0.01";
    // The formula would give 0 here; the scale stops at 0.01, the same as at 199.
    QTest::newRow("bottom") << 200 << 0.01f << "0.01";
}

void TestMainWindow::zoomPositions()
{
    QFETCH(int, position);
    QFETCH(float, scale);
    QFETCH(QString, scaleText);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    // The framed image is two pixels larger on each side than the raster whose size the status bar
    // reports.
    const QSize normal = f.form->FramedImage().size() - QSize(4, 4);
    auto *bar = f.find<QSlider>("tbScale");
    // A slider signals only when its value changes. The window opens at 100, so the row for 100
    // steps to 99 first; for the other rows this line changes nothing.
    bar->setValue(position == 100 ? 99 : 100);
    bar->setValue(position);
    QCOMPARE(f.form->Settings().Scale, scale);
    // The number is shown with the decimal mark of the user's locale, so the expected text is
    // built the same way.
    QVERIFY(f.panel(1).endsWith(QStringLiteral("(scale: %1)").arg(QLocale().toString(scaleText.toDouble()))));
    QVERIFY(!f.form->GenerationError());
    const QSize raster = f.form->FramedImage().size() - QSize(4, 4);
    // The part before the first blank is the size, as in "30x30 px (scale: 1)".
    QCOMPARE(f.panel(1).section(u' ', 0, 0), QStringLiteral("%1x%2").arg(raster.width()).arg(raster.height()));
    // From 0.5 upwards the size follows the scale, with fractions cut off. For smaller scales the
    // test asks just that the status bar and the image agree.
    if (scale >= 0.5f)
        QCOMPARE(raster, QSize(int(normal.width() * scale), int(normal.height() * scale)));
    if (scale >= 1.0f) // two pixels per module and more: every decoder reads it
        QCOMPARE(DecodeSymbol(f.form->FramedImage()).Text, QStringLiteral("Kelvaro"));
}

void TestMainWindow::zoomButtonsStopAtTheEnds()
{
    WindowFixture f;
    f.type(QStringLiteral("K"));
    auto *bar = f.find<QSlider>("tbScale");
    bar->setValue(0);
    int runs = f.form->RegenerationCount();
    // The bar is at its end, so its value cannot change and no run may follow.
    f.find<QToolButton>("SpeedButton4")->click();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(f.form->RegenerationCount(), runs);
    f.find<QToolButton>("SpeedButton5")->click();
    QCOMPARE(bar->value(), 1);
    // One step down from the top is (200 - 1) / 100 = 1.99.
    QCOMPARE(f.form->Settings().Scale, 1.99f);
    QCOMPARE(f.form->RegenerationCount(), runs + 1);

    bar->setValue(200);
    // Taken again, because moving the bar to 200 has caused a run of its own.
    runs = f.form->RegenerationCount();
    f.find<QToolButton>("SpeedButton5")->click();
    QCOMPARE(bar->value(), 200);
    QCOMPARE(f.form->RegenerationCount(), runs);
    f.find<QToolButton>("SpeedButton4")->click();
    // Positions 199 and 200 share the scale 0.01, so the value of the bar is what proves the step.
    QCOMPARE(bar->value(), 199);
    QCOMPARE(f.form->Settings().Scale, 0.01f);
}

void TestMainWindow::normalPreview_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("regenerations");
    // With the bar already at 100 just the rotation has to be undone, which is one run.
    QTest::newRow("bar at 100") << 100 << 1;
    // Here the bar must also go back from 40 to 100, and that move brings a second run.
    QTest::newRow("bar at 40") << 40 << 2;
}

void TestMainWindow::normalPreview()
{
    QFETCH(int, position);
    QFETCH(int, regenerations);
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    f.find<QSlider>("tbScale")->setValue(position);
    f.action("actRotateRight")->trigger();
    QCOMPARE(f.form->Settings().Rotation, 90);
    // Taken after the zoom and the rotation, so the runs they caused are not counted.
    const int before = f.form->RegenerationCount();
    f.find<QToolButton>("sbNormal")->click();
    QCOMPARE(f.form->RegenerationCount() - before, regenerations);
    QCOMPARE(f.find<QSlider>("tbScale")->value(), 100);
    QCOMPARE(f.form->Settings().Scale, 1.0f);
    QCOMPARE(f.form->Settings().Rotation, 0);
}

void TestMainWindow::failureAfterSuccessKeepsFramedImage()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    // QImage shares its data but copies on write, so this stays the good picture whatever the form
    // does later.
    const QImage good = f.form->FramedImage();
    // Micro QR holds at most 35 digits; this is far beyond any of its sizes.
    f.paste(QString(80, u'x'));
    QVERIFY(f.form->GenerationError());
    QVERIFY(f.panel(0).startsWith(QStringLiteral("Error")));
    QCOMPARE(f.panel(1), QStringLiteral("0x0 px (scale: 1)"));
    // The last good picture is kept through the error; what reports the failure is
    // GenerationError() together with the 0x0 size. Code that uses FramedImage() has to ask for
    // the error first.
    QCOMPARE(f.form->FramedImage(), good);
    QVERIFY(f.form->PreviewImage().size() != good.size()); // the placard

    // Export and clipboard refuse while the error stands.
    f.action("actExportPNG")->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("No image!")});
    QVERIFY(f.dialogs.savePaths.isEmpty());
    f.action("actSaveToClipboard")->trigger();
    // The clipboard reports through messages where export uses errors, and its wording ends in a
    // full stop, not an exclamation mark.
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("No image.")});
}

void TestMainWindow::symbologyChangeKeepsTextAndResetsRotation()
{
    WindowFixture f;
    f.enter(QStringLiteral("ab\r\ncd"));
    f.action("actRotateRight")->trigger();
    f.find<QSlider>("tbScale")->setValue(80);
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    QCOMPARE(f.form->Settings().Symbology, Symbology::QrCode);
    QCOMPARE(f.form->Settings().Rotation, 0);
    // Position 80 gives (200 - 80) / 100 = 1.2. The zoom outlives the change of symbology, the
    // rotation does not.
    QCOMPARE(f.form->Settings().Scale, 1.2f);
    QCOMPARE(f.form->InputEdit().GetText(), QStringLiteral("ab\r\ncd"));
    QCOMPARE(f.find<QLabel>("lblExample")->text(), QStringLiteral("Kelvaro Tessaly"));
    QVERIFY(f.find<QWidget>("btnLoadFromFile")->isVisible());
    // The text is carried over but its history is not, so Ctrl+Z cannot reach back past the
    // change.
    QCOMPARE(f.memo()->document()->isUndoAvailable(), false);
    QCOMPARE(DecodeSymbol(f.form->FramedImage()).Format, QStringLiteral("QRCode"));
}

void TestMainWindow::previewIsCentredAndShowsFramedImage()
{
    WindowFixture f;
    f.type(QStringLiteral("Kelvaro"));
    auto *box = f.find<QScrollArea>("ScrollBox");
    auto *panel = f.find<QWidget>("panelPaint");
    auto *paintArea = f.find<QWidget>("PaintArea");
    const QImage framed = f.form->FramedImage();
    QCOMPARE(paintArea->size(), framed.size());
    // Each half is rounded down by itself, and the test must do the same: a box of 300 and an
    // image of 101 give 150 - 50 = 100, while (300 - 101) / 2 would give 99.
    QCOMPARE(panel->pos(), QPoint(box->width() / 2 - framed.width() / 2, box->height() / 2 - framed.height() / 2));

    // The preview shows the framed image with its corner marks, the framed image has none.
    const QImage shown = paintArea->grab().toImage().convertToFormat(QImage::Format_RGB888);
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(framed.pixelColor(0, 0), QColor(Qt::white));
    // The marks sit at the corners, so the pixel in the middle must be the same in both.
    QCOMPARE(shown.pixelColor(framed.width() / 2, framed.height() / 2),
             framed.pixelColor(framed.width() / 2, framed.height() / 2));

    // Resizing re-centres without encoding again.
    const int runs = f.form->RegenerationCount();
    const QString status = f.panel(0) + f.panel(1) + f.panel(2);
    const QSize boxBefore = box->size();
    f.form->resize(f.form->width() + 200, f.form->height() + 100);
    // The layout may settle later than resize(). QTRY_VERIFY runs the event loop until the box has
    // changed, so that the position is not compared with the old geometry.
    QTRY_VERIFY(box->size() != boxBefore);
    QTRY_COMPARE(panel->pos(), QPoint(box->width() / 2 - framed.width() / 2, box->height() / 2 - framed.height() / 2));
    QCOMPARE(f.form->RegenerationCount(), runs);
    QCOMPARE(f.panel(0) + f.panel(1) + f.panel(2), status);

    // A preview larger than the box starts at its left edge and scrolls.
    f.find<QSlider>("tbScale")->setValue(0);
    // Micro QR could not hold the 2000 characters pasted next.
    f.selectSymbology(QStringLiteral("QR Code (ISO 18004)"));
    f.paste(QString(2000, u'q'));
    QVERIFY(f.form->FramedImage().width() > box->width());
    // Centring would give a negative position, for example 200 - 350 = -150 for a box of 400 and
    // an image of 700, and a scroll area cannot scroll to what lies left of 0.
    QCOMPARE(panel->x(), 0);
}

void TestMainWindow::aboutBoxAndWebLinks()
{
    WindowFixture f;
    int shown = 0;
    bool secondWasFresh = false;
    QStringList titles, texts;
    QPointer<QDialog> first;
    // Stands in for the modal loop: it gets the dialog, acts as the user and returns the result.
    // Without it the test would wait for a person to press OK.
    f.dialogs.onExec = [&](QDialog &dialog) -> int {
        ++shown;
        // A box is made afresh for every showing, and the first is gone by then.
        if (shown == 2)
            secondWasFresh = first.isNull();
        // Set after the check above, so that on the second call the check still looks at the first
        // box.
        first = &dialog;
        titles << dialog.windowTitle();
        texts << dialog.findChild<QLabel *>(QStringLiteral("stText"))->text();
        QTest::mouseClick(dialog.findChild<QLabel *>(QStringLiteral("lblSite")), Qt::LeftButton);
        // OK has to be clicked before result() is read, since closing the dialog is what sets the
        // result.
        dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        return dialog.result();
    };
    f.action("actAbout")->trigger();
    f.action("actAbout")->trigger();
    QCOMPARE(shown, 2);
    QVERIFY(secondWasFresh);
    // By now the pointer refers to the second box, so this shows that the last one is destroyed as
    // well.
    QVERIFY(first.isNull());
    QCOMPARE(titles, QStringList(2, QStringLiteral("About")));
    QCOMPARE(texts[0], QStringLiteral("Tessaly is a free tool for generation QR and microQR barcodes."));
    f.action("actWebSite")->trigger();
    f.find<QPushButton>("btnAds")->click();
    const QUrl home(QString::fromLatin1(kMakerHomePage));
    // Two come from the link in each about box, the third from the web site command and the fourth
    // from the button, in that order.
    QCOMPARE(f.dialogs.urls.size(), 4);
    QCOMPARE(f.dialogs.urls[0], home);
    QCOMPARE(f.dialogs.urls[2], home);
    QCOMPARE(f.dialogs.urls[3].path(), QStringLiteral("/products/vantrelsuite.html"));
    QCOMPARE(f.dialogs.urls[3].host(), home.host());
}

void TestMainWindow::everyCommandHasItsHint()
{
    WindowFixture f;
    const std::pair<const char *, const char *> hints[] = {
        {"actClear", "Clear input."}, {"actExportBMP", "Export to BMP format."},
        {"actExportJPG", "Export to JPG format."}, {"actExportPNG", "Export to PNG format."},
        {"actExportGIF", "Export to GIF format."}, {"actExportTIFF", "Export to TIFF format."},
        {"actExportEMF", "Export to EMF format."}, {"actSaveToClipboard", "Save to clipboard."},
        {"actExit", "Exit."}, {"actBorderNone", "No border."}, {"actBorderTB", "Border top and bottom."},
        {"actBorderAll", "Border top, bottom, left and right."}, {"actRotateLeft", "Rotate image left."},
        {"actRotateRight", "Rotate image right."}, {"actBackgroundColor", "Choose background color."},
        {"actForegroundColor", "Choose foreground color."}, {"actWebSite", "Visit program website."},
        {"actAbout", "About program."}, {"actIncreaseSize", "Increase size."}, {"actDecreaseSize", "Decrease size."},
    };
    for (const auto &[name, hint] : hints) {
        QCOMPARE(f.action(name)->toolTip(), QString::fromLatin1(hint));
        // Tool tip and status tip carry the same words, so a change to one has to be made to both.
        QCOMPARE(f.action(name)->statusTip(), QString::fromLatin1(hint));
        // The negation binds before the ==, so this holds for an action whose shortcut() is empty.
        QVERIFY2(!f.action(name)->shortcut().isEmpty() == false, name);
    }
    for (const char *name : {"tbExport", "tbClear", "tbBorder", "tbRotateLeft", "tbRotateRight",
                             "tbBackgroundColor", "tbForegroundColor", "sbNormal", "SpeedButton4", "SpeedButton5",
                             "sbRotateLeft", "sbRotateRight", "btnBackColor", "btnForeColor"})
        QVERIFY2(!f.find<QToolButton>(name)->icon().isNull(), name);
    QCOMPARE(f.find<QWidget>("tbScale")->toolTip(), QStringLiteral("Preview zoom"));
    QCOMPARE(f.find<QWidget>("cbSymbology")->toolTip(), QStringLiteral("Barcode symbology"));
    QCOMPARE(f.find<QWidget>("cbBorderType")->toolTip(), QStringLiteral("Border type"));
    QCOMPARE(f.find<QWidget>("seBorderWidth")->toolTip(), QStringLiteral("Border width"));
    QCOMPARE(f.find<QWidget>("btnLoadFromFile")->toolTip(), QStringLiteral("Load data from file."));
    // The hint belongs to the action actRotateRight; this button shows none.
    QVERIFY(f.find<QWidget>("tbRotateRight")->toolTip().isEmpty());
}

void TestMainWindow::statusPanelColour()
{
    // Panel 0 is drawn bold, red while there is an error and navy otherwise.
    WindowFixture f;
    // Gathers every colour found in a picture of the panel. The mask drops the alpha byte, so the
    // values can be compared with plain RGB numbers.
    auto colours = [&] {
        const QImage shot = f.find<QWidget>("statusPanel0")->grab().toImage();
        QSet<QRgb> found;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                found.insert(shot.pixel(x, y) & 0xFFFFFF);
        return found;
    };
    // The empty editor puts the window in error at once, so red needs no preparation.
    QVERIFY(colours().contains(0xFF0000));
    f.type(QStringLiteral("K"));
    const QSet<QRgb> ready = colours();
    QVERIFY(ready.contains(0x000080));
    QVERIFY(!ready.contains(0xFF0000));
}

void TestMainWindow::resizeGrowsOnlyThePreview()
{
    WindowFixture f;
    auto *left = f.find<QWidget>("Panel4");
    auto *zoom = f.find<QWidget>("Panel5");
    auto *input = f.find<QWidget>("Panel3");
    auto *preview = f.find<QWidget>("Panel6");
    const int leftWidth = left->width(), zoomWidth = zoom->width(), inputHeight = input->height();
    const QSize previewSize = preview->size();
    f.form->resize(f.form->width() + 150, f.form->height() + 120);
    // The whole 150 x 120 must go to the preview. The layout may need a turn of the event loop,
    // hence the waiting form; the panels below are read after it has settled.
    QTRY_COMPARE(preview->size(), previewSize + QSize(150, 120));
    QCOMPARE(left->width(), leftWidth);
    QCOMPARE(zoom->width(), zoomWidth);
    QCOMPARE(input->height(), inputHeight);
    QCOMPARE(preview->size(), previewSize + QSize(150, 120));
}

void TestMainWindow::exitClosesTheWindow()
{
    WindowFixture f;
    f.type(QStringLiteral("K"));
    f.action("actExit")->trigger();
    // The fixture still owns the form, so it can be asked after it has closed.
    QVERIFY(!f.form->isVisible());
    QVERIFY(f.dialogs.questions.isEmpty()); // nothing asks for confirmation
}

// main() can stand before the last tests because the class is fully declared above. The moc output
// has to come in at the end of this source, as the Q_OBJECT class lives here and not in a header.
QTEST_MAIN(TestMainWindow)
void TestMainWindow::longStatusMessageIsElided()
{
    WindowFixture f;
    // A narrow window leaves panel 0 less room than its message needs.
    f.form->resize(420, f.form->height());
    auto *panel = f.find<StatusPanel>("statusPanel0");
    QTRY_VERIFY(panel->width() < 200);
    const QString message = f.panel(0);
    QCOMPARE(message, QStringLiteral("Error 778: No input data"));
    // The panel draws in bold while its own font is not set so; measuring with the plain font
    // would give too small a width.
    QFont bold = panel->font();
    bold.setBold(true);
    // Makes sure the message really does not fit, or the checks below would pass without anything
    // being shortened.
    QVERIFY(QFontMetrics(bold).horizontalAdvance(message) > panel->width() - 4);
    // The full message stays within reach as the tool tip.
    QCOMPARE(panel->toolTip(), message);
    // The text ends in an ellipsis inside the panel: nothing is drawn in its
    // last pixels, where a cut glyph would show.
    const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB888);
    // The message is an error and therefore red. The wide limits also catch the softened edge
    // pixels of the glyphs.
    const auto isText = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    int rightmost = -1;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (isText(shown.pixelColor(x, y)))
                rightmost = std::max(rightmost, x);
    // Guards against an empty or nearly empty panel, which would leave rightmost at -1 or small
    // and pass the next check.
    QVERIFY(rightmost > shown.width() / 2);
    // In a panel 180 pixels wide the last text column may be 177, so columns 178 and 179 stay
    // free.
    QVERIFY2(rightmost < shown.width() - 2, qPrintable(QString::number(rightmost)));
}

void TestMainWindow::colourCaptionsAreNotClipped_data()
{
    QTest::addColumn<int>("pointSize");
    // Size 0 means the application's font is left as it is.
    QTest::newRow("platform font") << 0;
    QTest::newRow("11 pt") << 11;
    QTest::newRow("14 pt") << 14;
}

void TestMainWindow::colourCaptionsAreNotClipped()
{
    QFETCH(int, pointSize);
    const QFont saved = QApplication::font();
    // The font belongs to the whole application. The destructor puts it back even when a failed
    // check leaves the function early, and as this object is made before the fixture it is
    // destroyed after it, once the window is gone.
    struct FontRestorer {
        QFont font;
        ~FontRestorer() { QApplication::setFont(font); }
    } restore{saved};
    if (pointSize > 0) {
        QFont larger = saved;
        larger.setPointSize(pointSize);
        QApplication::setFont(larger);
    }
    // Built after the font is set, so the window is laid out with it from the start.
    WindowFixture f;
    for (const char *name : {"Label2", "Label3"}) {
        auto *label = f.find<QLabel>(name);
        QVERIFY2(label->width() >= label->sizeHint().width(), name);
        // The swatch beside it starts to the right of the caption's text.
        auto *swatch = f.find<QWidget>(QByteArray(name) == "Label2" ? "btnBackColor" : "btnForeColor");
        // Both edges are measured in parent coordinates: a caption starting at 10 with 60 pixels
        // of text needs a swatch at 70 or beyond.
        QVERIFY2(label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text())
                     <= swatch->geometry().left(),
                 name);
    }
}

void TestMainWindow::choosingColoursFillsNoCache()
{
    // Each colour chosen repaints its button's swatch. Nothing of an old
    // swatch may stay behind in Qt's process-wide pixmap cache (which keeps
    // up to 10 MiB): over a long session that was memory growing with every
    // colour. A picture put in a small cache before survives 200 colours.
    WindowFixture f;
    auto *swatch = f.find<QToolButton>("btnBackColor");
    // The limit holds for the whole process and is put back below for the tests that follow.
    const int limit = QPixmapCache::cacheLimit();
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(64); // KiB
    // At 32 bits a pixel this is 16 x 16 x 4 = 1024 bytes, far below the limit. Entries of the
    // same size left by 200 colours would need 200 KiB and push it out.
    QPixmap sentinel(16, 16);
    sentinel.fill(Qt::red);
    QPixmapCache::insert(QStringLiteral("tst_mainwindow sentinel"), sentinel);
    for (int i = 0; i < 200; ++i) {
        // For i below 200 the hue is i itself and the saturation stays 40, as i / 360 is 0.
        const QColor colour = QColor::fromHsv(i % 360, 40 + i / 360, 255);
        // The colour dialog takes its answer from here, so one colour must be queued before each
        // trigger.
        f.dialogs.colors.push_back(colour);
        f.action("actBackgroundColor")->trigger();
        QCOMPARE(f.form->Settings().BackgroundColor, FromQColor(colour));
        // repaint() paints at once. update() would merely ask for it, and the loop could end with
        // hardly any swatch drawn.
        swatch->repaint();
    }
    QPixmap found;
    // The answer is kept in a variable so the cache can be emptied and its limit restored before
    // QVERIFY, which leaves the function on failure.
    const bool kept = QPixmapCache::find(QStringLiteral("tst_mainwindow sentinel"), &found);
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(limit);
    QVERIFY(kept);
}

#include "tst_mainwindow.moc"
