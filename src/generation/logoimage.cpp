/*
 * Loads a logo from a file and draws it at any size. Load tells the kind from the leading bytes,
 * not from the file name. PNG and JPEG are decoded once into pixels, while an SVG is kept as bytes
 * and parsed again for each Paint. Rendered goes through Paint unless the pixels already have the
 * size asked for.
 */
#include "logoimage.h"

#include "modules/programmodule.h"
#include "svgdocument.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <optional>

namespace {

bool LooksLikeSvg(const QByteArray &data)
{
    // An SVG may start with a byte-order mark, an XML declaration, comments
    // or a DOCTYPE: look for the root element near the start.
    const QByteArray head = data.left(4096);
    // The second test keeps out a PNG with a damaged signature whose metadata happens to contain
    // "<svg".
    return head.contains("<svg") && !head.startsWith("\x89PNG");
}

} // namespace

// `error` is set on every path that returns nullptr and left alone on success.
std::shared_ptr<const LogoImage> LogoImage::Load(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        error = QStringLiteral("it is a folder, not an image");
        return nullptr;
    }
    if (info.isFile() && info.size() > kLogoFileLimit) {
        error = QStringLiteral("the logo file is larger than %1 MiB").arg(kLogoFileLimit / (1024 * 1024));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    auto logo = std::make_shared<LogoImage>();
    // One byte more than the limit is enough to notice a file that grew after the check above or
    // reports no usable size, while memory stays bounded.
    logo->m_data = file.read(kLogoFileLimit + 1);
    if (logo->m_data.size() > kLogoFileLimit) {
        error = QStringLiteral("the logo file is larger than %1 MiB").arg(kLogoFileLimit / (1024 * 1024));
        return nullptr;
    }
    const QByteArray &data = logo->m_data;
    if (data.startsWith("\x89PNG\r\n\x1a\n") || data.startsWith("\xFF\xD8\xFF")) {
        logo->m_kind = data.startsWith("\x89PNG") ? LogoKind::Png : LogoKind::Jpeg;
        QBuffer buffer(&logo->m_data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, logo->m_kind == LogoKind::Png ? "png" : "jpeg");
        // Applies the orientation stored in the image, so m_size below is that of the upright
        // picture: 4000 x 3000 turned by 90 degrees gives 3000 x 4000.
        reader.setAutoTransform(true);
        QImage pixels = reader.read();
        if (pixels.isNull()) {
            error = QStringLiteral("the image cannot be read: %1").arg(reader.errorString());
            return nullptr;
        }
        // The same format as Rendered's own canvas, so both of its paths return alike images.
        logo->m_pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        logo->m_size = QSizeF(logo->m_pixels.size());
        return logo;
    }
    if (LooksLikeSvg(data)) {
        logo->m_kind = LogoKind::Svg;
        std::optional<SvgDocument> document;
        // Turned into an error text, so a missing SVG module looks to the caller like any other
        // failed load.
        try {
            document = SvgDocument::FromData(data);
        } catch (const ModuleUnavailable &e) {
            error = QString::fromLocal8Bit(e.what());
            return nullptr;
        }
        if (!document->IsValid()) {
            error = QStringLiteral("the SVG image cannot be read");
            return nullptr;
        }
        QSizeF size = document->DefaultSize();
        if (size.isEmpty())
            size = document->ViewBox().size();
        if (size.isEmpty()) {
            error = QStringLiteral("the SVG image has no size");
            return nullptr;
        }
        logo->m_size = size;
        return logo;
    }
    error = QStringLiteral("not a PNG, JPEG or SVG image");
    return nullptr;
}

void LogoImage::Paint(QPainter &painter, const QRectF &target) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_kind == LogoKind::Svg) {
        // A renderer a paint: QSvgRenderer is a QObject of one thread, and
        // the logo is shared between the batch's threads. The SVG module is
        // open: Load opened it to read the logo.
        SvgDocument document = SvgDocument::FromData(m_data);
        // Makes an SVG fill `target` exactly as drawImage does below; keeping the proportions is
        // up to the caller.
        document.IgnoreAspectRatio();
        document.Render(painter, target);
    } else {
        painter.drawImage(target, m_pixels);
    }
    painter.restore();
}

QImage LogoImage::Rendered(QSize size) const
{
    // Returns the decoded pixels without resampling them.
    if (m_kind != LogoKind::Svg && size == m_pixels.size())
        return m_pixels;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Ends painting before the image is returned, so no painter is still active on it.
    painter.end();
    return image;
}
