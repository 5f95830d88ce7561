// The command line against the real window: the same settings give the same
// file, byte for byte, in every export format.
//
// The window (offscreen) is driven by name with scripted dialogs and exports
// through its own commands; tessaly-cli runs as a process without a display.
// One thing may differ, and only in EMF: its header states the reference
// screen (Frame, Device, Millimeters, Micrometers: PrimaryScreenMetrics).
// The window has the offscreen platform's screen, the command line no screen
// and so the 96-dpi fallback. Those four fields are compared with what each
// side's screen gives; every other byte must be equal.
#include "processrun.h"
#include "windowfixture.h"

#include "export/metafilewriter.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 Le32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

/// The header fields of an EMF that depend on the reference screen, for a
/// picture of `width` x `height` pixels.
QList<quint32> ScreenFields(const ScreenMetrics &screen, int width, int height)
{
    const int mmW = qRound(screen.Millimetres.width());
    const int mmH = qRound(screen.Millimetres.height());
    return {0, 0, quint32(FrameExtent(width, mmW, screen.Pixels.width())),
            quint32(FrameExtent(height, mmH, screen.Pixels.height())),
            quint32(screen.Pixels.width()), quint32(screen.Pixels.height()), quint32(mmW), quint32(mmH),
            quint32(qRound(screen.Millimetres.width() * 1000)), quint32(qRound(screen.Millimetres.height() * 1000))};
}

/// Frame (24), Device (72), Millimeters (80), Micrometers (100).
QList<quint32> ReadScreenFields(const QByteArray &emf)
{
    QList<quint32> fields;
    for (int offset : {24, 28, 32, 36, 72, 76, 80, 84, 100, 104})
        fields << Le32(emf, offset);
    return fields;
}

QByteArray WithoutScreenFields(QByteArray emf)
{
    for (int offset : {24, 28, 32, 36, 72, 76, 80, 84, 100, 104})
        emf.replace(offset, 4, QByteArray(4, '\0'));
    return emf;
}

} // namespace

class TestCliWindow : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsWindow_data();
    void sameBytesAsWindow();
};

void TestCliWindow::sameBytesAsWindow_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("micro");
    QTest::addColumn<bool>("transparent");

    QTest::newRow("bmp") << "actExportBMP" << "w.bmp" << false << false;
    QTest::newRow("jpg") << "actExportJPG" << "w.jpg" << false << false;
    QTest::newRow("png") << "actExportPNG" << "w.png" << false << false;
    QTest::newRow("gif") << "actExportGIF" << "w.gif" << false << false;
    QTest::newRow("tif") << "actExportTIFF" << "w.tif" << false << false;
    QTest::newRow("emf") << "actExportEMF" << "w.emf" << false << false;
    QTest::newRow("wmf") << "actExportEMF" << "w.wmf" << false << false;
    QTest::newRow("png, micro qr") << "actExportPNG" << "m.png" << true << false;
    QTest::newRow("emf, micro qr") << "actExportEMF" << "m.emf" << true << false;
    QTest::newRow("svg") << "actExportSVG" << "w.svg" << false << false;
    QTest::newRow("pdf") << "actExportPDF" << "w.pdf" << false << false;
    QTest::newRow("eps") << "actExportEPS" << "w.eps" << false << false;
    QTest::newRow("png, transparent") << "actExportPNG" << "t.png" << false << true;
    QTest::newRow("gif, transparent") << "actExportGIF" << "t.gif" << false << true;
    QTest::newRow("svg, transparent") << "actExportSVG" << "t.svg" << false << true;
    QTest::newRow("pdf, micro qr, transparent") << "actExportPDF" << "m.pdf" << true << true;
}

void TestCliWindow::sameBytesAsWindow()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, micro);
    QFETCH(bool, transparent);
    QTemporaryDir dir;
    WindowFixture f;

    // The window: every symbol option, text with a line break, colours,
    // border, rotation, zoom.
    f.selectSymbology(micro ? QStringLiteral("Micro QR Code") : QStringLiteral("QR Code (ISO 18004)"));
    f.choose("cbErrorCorrection", micro ? QStringLiteral("L (7 %)") : QStringLiteral("Q (25 %)"));
    f.choose("cbVersion", micro ? QStringLiteral("M3") : QStringLiteral("7"));
    f.choose("cbMask", micro ? QStringLiteral("2") : QStringLiteral("5"));
    if (!micro)
        f.choose("cbCharacterSet", QStringLiteral("UTF-8 (ECI 26)"));
    f.choose("cbQuietZone", QStringLiteral("Standard"));
    f.memo()->clear();
    f.enter(micro ? QStringLiteral("M\r\n12") : QStringLiteral("Tessaly 1.0\r\nsame bytes, grüße"));
    f.dialogs.colors.push_back(QColor(0x20, 0x30, 0x40));
    f.action("actForegroundColor")->trigger();
    f.dialogs.colors.push_back(QColor(0xF0, 0xE8, 0xD0));
    f.action("actBackgroundColor")->trigger();
    f.chooseBorderFromCombo(2);
    f.find<QSpinBox>("seBorderWidth")->setValue(3);
    f.action("actRotateRight")->trigger();
    f.find<QSlider>("tbScale")->setValue(63); // zoom 1.37
    f.find<QDoubleSpinBox>("seModuleSize")->setValue(0.73);
    f.find<QCheckBox>("chkTransparent")->setChecked(transparent);
    QVERIFY(!f.form->GenerationError());
    QCOMPARE(f.form->Settings().QuietZone, QuietZone::Standard);
    f.dialogs.saveFiles.push_back(dir.filePath(file));
    f.action(command.toLatin1().constData())->trigger();
    QCOMPARE(f.dialogs.errors, QStringList());
    const QByteArray window = ReadFile(dir.filePath(file));
    QVERIFY(!window.isEmpty());

    const QString cliFile = QStringLiteral("cli-") + file;
    QStringList arguments{"--fg", "#203040", "--bg", "F0E8D0", "--border", "all", "--border-width", "3",
                          "--rotate", "90", "--zoom", "1.37", "-o", cliFile};
    arguments << "--quiet-zone" << "standard";
    // The module's printed size shapes the vector files only; a raster file
    // given it would be warned that it does nothing there.
    static const QRegularExpression rasterFile(QStringLiteral("\\.(bmp|jpg|png|gif|tif)$"));
    if (!rasterFile.match(file).hasMatch())
        arguments << "--module-mm" << "0.73";
    if (transparent)
        arguments << "--transparent";
    if (micro)
        arguments << "-s" << "microqr" << "--ecc" << "L" << "--symversion" << "M3" << "--mask" << "2" << "M\n12";
    else
        arguments << "--ecc" << "Q" << "--symversion" << "7" << "--mask" << "5" << "--eci" << "utf8"
                  << QStringLiteral("Tessaly 1.0\nsame bytes, grüße");
    const ProcessRun run = RunCli(arguments, dir.path());
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Err, QString());
    const QByteArray cli = ReadFile(dir.filePath(cliFile));

    if (!file.endsWith(QLatin1String(".emf"))) {
        QCOMPARE(cli.size(), window.size());
        QVERIFY(cli == window);
        return;
    }
    const QImage framed = f.form->FramedImage();
    QCOMPARE(ReadScreenFields(window), ScreenFields(PrimaryScreenMetrics(), framed.width(), framed.height()));
    const ScreenMetrics fallback{QSize(1920, 1080), QSizeF(508.0, 285.75)};
    QCOMPARE(ReadScreenFields(cli), ScreenFields(fallback, framed.width(), framed.height()));
    QCOMPARE(cli.size(), window.size());
    QVERIFY(WithoutScreenFields(cli) == WithoutScreenFields(window));
}

QTEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
