#pragma once

// Independent renderers of the vector formats, run as programs: rsvg-convert
// (SVG), pdftoppm (PDF) and Ghostscript (EPS). Each test that needs one says
// which Debian package is missing when it is not installed.

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

enum class VectorFormat { Svg, Pdf, Eps };

/// The Debian package of each program the tests run.
inline QString PackageOf(const QString &program)
{
    if (program == u"rsvg-convert")
        return QStringLiteral("librsvg2-bin");
    if (program == u"pdftoppm")
        return QStringLiteral("poppler-utils");
    if (program == u"gs")
        return QStringLiteral("ghostscript");
    if (program == u"epstool")
        return QStringLiteral("epstool");
    if (program == u"pdftotext" || program == u"pdffonts" || program == u"pdfinfo")
        return QStringLiteral("poppler-utils");
    return QStringLiteral("qpdf");
}

/// Runs `program`; the error text is empty when it ran and exited with 0.
inline QString Run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QStringLiteral("%1 is missing: install the Debian package %2").arg(program, PackageOf(program));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(120000))
        return QStringLiteral("%1 did not finish").arg(program);
    const QByteArray said = process.readAll();
    if (output)
        *output = said;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 exited with %2: %3")
            .arg(program)
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(said));
    return QString();
}

/// An image on white paper: what shows through transparent parts is white.
inline QImage OnWhite(const QImage &image)
{
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

/// A rendering at `dpi` dots per inch by the format's independent program:
/// rsvg-convert, pdftoppm (the first page) or Ghostscript (cropped to the
/// EPS file's bounding box).
struct Rendering {
    QImage Image; ///< on white paper
    QString Error;
};

inline Rendering Render(VectorFormat f, const QString &file, int dpi)
{
    const QString png = file + QStringLiteral("-%1.png").arg(dpi);
    const QString d = QString::number(dpi);
    Rendering r;
    if (f == VectorFormat::Svg) {
        r.Error = Run(QStringLiteral("rsvg-convert"), {QStringLiteral("-d"), d, QStringLiteral("-p"), d,
                                                       QStringLiteral("-f"), QStringLiteral("png"),
                                                       QStringLiteral("-o"), png, file});
    } else if (f == VectorFormat::Pdf) {
        r.Error = Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), d, QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), file, file + QStringLiteral("-") + d});
    } else {
        r.Error = Run(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                             QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=png16m"),
                                             QStringLiteral("-dEPSCrop"), QStringLiteral("-r") + d,
                                             QStringLiteral("-sOutputFile=") + png, file});
    }
    if (!r.Error.isEmpty())
        return r;
    const QImage image(png);
    if (image.isNull()) {
        r.Error = QStringLiteral("no image from the renderer");
        return r;
    }
    r.Image = OnWhite(image);
    return r;
}
