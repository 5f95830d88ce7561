#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

/// What a logo file holds.
enum class LogoKind { Png, Jpeg, Svg };

/// A logo as read from its file: the file's own bytes (what the SVG and PDF
/// files embed, so that nothing is encoded twice) and a way to draw it.
/// Immutable once loaded; shared between threads.
class LogoImage {
public:
    LogoKind Kind() const { return m_kind; }
    /// The file's bytes as read.
    const QByteArray &Data() const { return m_data; }
    /// The natural size: pixels of a PNG or JPEG, the SVG's own size (its
    /// width and height, or its viewBox). Both sides > 0.
    QSizeF NaturalSize() const { return m_size; }
    /// The decoded pixels of a PNG or JPEG (premultiplied ARGB, its alpha
    /// kept); null for an SVG.
    const QImage &Pixels() const { return m_pixels; }

    /// Draws the logo into `target` (its aspect is the caller's to keep),
    /// smoothly scaled, its alpha kept.
    void Paint(QPainter &painter, const QRectF &target) const;
    /// The logo as premultiplied ARGB pixels of `size`: a PNG or JPEG scaled
    /// smoothly (or as it is when the size is its own), an SVG rendered.
    QImage Rendered(QSize size) const;

    /// Reads `path`. A PNG, JPEG or SVG by its content, not its name; at most
    /// kLogoFileLimit bytes. On failure returns null and `error` says why
    /// ("not a PNG, JPEG or SVG image", the system's reason, ...).
    static std::shared_ptr<const LogoImage> Load(const QString &path, QString &error);

private:
    LogoKind m_kind = LogoKind::Png;
    QByteArray m_data;
    QSizeF m_size;
    QImage m_pixels;
};

/// The largest logo file read, in bytes.
inline constexpr qint64 kLogoFileLimit = 16 * 1024 * 1024;
