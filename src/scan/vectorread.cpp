#include "vectorread.h"

#include "symbolreader.h"

#include "generation/svgdocument.h"
#include "modules/programmodule.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <optional>

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kFirstDpi = 300.0;
constexpr double kFirstSvgSide = 1000.0;
// A renderer that has not finished in this time is stopped: a vector file
// can ask for any amount of work.
constexpr int kRenderTimeoutMs = 60'000;

QByteArray Head(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

// The module's side in points as the program's own writers set it: the
// first transformation of the page ("S 0 0 -S 0 H cm" in PDF, "0 H translate
// S -S scale" in EPS) scales one unit to one module. 0 when the file is not
// one of ours or says no such thing.
double OwnModulePoints(const QString &path, VectorFileKind format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return 0;
    const QByteArray data = file.readAll();
    QByteArray content;
    if (format == VectorFileKind::Eps) {
        if (!data.contains("%%Creator: Tessaly"))
            return 0;
        content = data;
    } else if (format == VectorFileKind::Pdf) {
        if (!data.contains("/Producer(Tessaly)"))
            return 0;
        // The first content stream, Flate-compressed; qUncompress wants the
        // size in front, and grows its buffer when the guess is short.
        const qsizetype start = data.indexOf("stream\n");
        const qsizetype end = data.indexOf("endstream", start);
        if (start < 0 || end < 0)
            return 0;
        QByteArray zipped = data.mid(start + 7, end - start - 7);
        const quint32 guess = quint32(std::min<qsizetype>(zipped.size() * 8, 1 << 24));
        const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
        zipped.prepend(size, 4);
        content = qUncompress(zipped).left(4096);
    } else {
        return 0;
    }
    static const QRegularExpression pdf(QStringLiteral(R"(^([0-9.]+) 0 0 -[0-9.]+ [0-9.]+ [0-9.]+ cm$)"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression eps(QStringLiteral(R"(translate ([0-9.]+) -[0-9.]+ scale)"));
    const QRegularExpressionMatch match =
        (format == VectorFileKind::Pdf ? pdf : eps).match(QString::fromLatin1(content.left(4096)));
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

bool WithinBudget(QSizeF pixels)
{
    return pixels.width() * pixels.height() <= double(kReadFullSizePixels);
}

VectorPages RenderSvg(const QString &path, int attempt)
{
    std::optional<SvgDocument> renderer;
    try {
        renderer = SvgDocument::FromFile(path);
    } catch (const ModuleUnavailable &e) {
        return {{}, QStringLiteral("Cannot read the image %1: %2").arg(path, QString::fromLocal8Bit(e.what()))};
    }
    if (!renderer->IsValid())
        return {{}, QStringLiteral("Cannot read the image %1: not an SVG image that can be drawn").arg(path)};
    const QRectF box = renderer->ViewBox().isEmpty() ? QRectF(QPointF(), renderer->DefaultSize())
                                                     : renderer->ViewBox();
    if (box.isEmpty())
        return {{}, QStringLiteral("Cannot read the image %1: the SVG image has no size").arg(path)};
    // The program's own SVG has one unit a module: kVectorModulePixels a
    // unit first; another SVG first at 1,000 pixels along its longer side.
    const double first = std::max(kVectorModulePixels, kFirstSvgSide / std::max(box.width(), box.height()));
    const double scale = first * std::pow(2.0, attempt);
    const QSizeF pixels = box.size() * scale;
    if (!WithinBudget(pixels))
        return {};
    QImage image(QSize(int(std::ceil(pixels.width())), int(std::ceil(pixels.height()))), QImage::Format_RGB32);
    if (image.isNull())
        return {{}, QStringLiteral("Not enough memory to read the image.")};
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer->Render(painter, QRectF(QPointF(), pixels));
    painter.end();
    return {{image}, {}};
}

// PDF and EPS: an external renderer writes grey PGM pages into a temporary
// folder, read back in page order.
VectorPages RenderByProcess(const QString &path, VectorFileKind format, int attempt)
{
    const bool pdf = format == VectorFileKind::Pdf;
    const QString program = pdf ? QStringLiteral("pdftoppm") : QStringLiteral("gs");
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return {{}, pdf ? QStringLiteral("Cannot read the PDF file %1: it is rendered with pdftoppm (Debian package "
                                         "poppler-utils), which is not installed")
                              .arg(path)
                        : QStringLiteral("Cannot read the EPS file %1: it is rendered with Ghostscript (gs, Debian "
                                         "package ghostscript), which is not installed")
                              .arg(path)};
    const double modulePoints = OwnModulePoints(path, format);
    const double firstDpi = modulePoints > 0 ? std::ceil(kVectorModulePixels * kPointsPerInch / modulePoints)
                                             : kFirstDpi;
    const double dpi = firstDpi * std::pow(2.0, attempt);

    // The page's size in points, to keep within the pixel budget before
    // rendering: PDF's first MediaBox, EPS's BoundingBox.
    static const QRegularExpression mediaBox(
        QStringLiteral(R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])"));
    static const QRegularExpression boundingBox(
        QStringLiteral(R"(%%BoundingBox:\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))"));
    const QRegularExpressionMatch box =
        (pdf ? mediaBox : boundingBox).match(QString::fromLatin1(Head(path, 1024 * 1024)));
    if (box.hasMatch()) {
        const QSizeF points(std::abs(box.captured(3).toDouble() - box.captured(1).toDouble()),
                            std::abs(box.captured(4).toDouble() - box.captured(2).toDouble()));
        if (!WithinBudget(points * (dpi / kPointsPerInch)))
            return {};
    } else if (attempt > 2) {
        return {};
    }

    QTemporaryDir folder;
    if (!folder.isValid())
        return {{}, QStringLiteral("Cannot read the image %1: %2").arg(path, folder.errorString())};
    const QString resolution = QString::number(dpi, 'f', 0);
    // The renderers read any argument that starts with '-' as an option (a
    // file named "-dNOSAFER" would turn Ghostscript's safe mode off): the
    // path goes to them absolute, so it always starts with '/'.
    const QString input = QFileInfo(path).absoluteFilePath();
    QStringList arguments;
    if (pdf)
        arguments << QStringLiteral("-r") << resolution << QStringLiteral("-gray") << input
                  << folder.filePath(QStringLiteral("page"));
    else
        arguments << QStringLiteral("-q") << QStringLiteral("-dSAFER") << QStringLiteral("-dBATCH")
                  << QStringLiteral("-dNOPAUSE") << QStringLiteral("-dEPSCrop") << QStringLiteral("-sDEVICE=pgmraw")
                  << QStringLiteral("-r") + resolution
                  << QStringLiteral("-sOutputFile=") + folder.filePath(QStringLiteral("page-%04d.pgm")) << input;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(executable, arguments);
    if (!process.waitForFinished(kRenderTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        QString reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section(u'\n', 0, 0);
        if (reason.isEmpty())
            reason = process.error() == QProcess::Timedout ? QStringLiteral("it took too long")
                                                          : QStringLiteral("it failed");
        return {{}, QStringLiteral("Cannot read the image %1: %2 could not render it: %3").arg(path, program, reason)};
    }
    VectorPages result;
    const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        QImage image(folder.filePath(page));
        if (!image.isNull())
            result.Pages.push_back(std::move(image));
    }
    if (result.Pages.empty())
        result.Error = QStringLiteral("Cannot read the image %1: %2 rendered no page").arg(path, program);
    return result;
}

} // namespace

VectorFileKind VectorFileKindOf(const QString &path)
{
    const QByteArray head = Head(path, 4096);
    if (head.startsWith("%PDF-"))
        return VectorFileKind::Pdf;
    if (head.startsWith("%!PS-Adobe-") && head.left(head.indexOf('\n')).contains("EPSF"))
        return VectorFileKind::Eps;
    const QByteArray start = head.trimmed();
    if ((start.startsWith("<?xml") || start.startsWith("<svg") || start.startsWith("<!--")) && head.contains("<svg"))
        return VectorFileKind::Svg;
    return VectorFileKind::None;
}

VectorPages RenderVectorFile(const QString &path, VectorFileKind format, int attempt)
{
    switch (format) {
    case VectorFileKind::Svg:
        return RenderSvg(path, attempt);
    case VectorFileKind::Pdf:
    case VectorFileKind::Eps:
        return RenderByProcess(path, format, attempt);
    case VectorFileKind::None:
        break;
    }
    return {};
}
