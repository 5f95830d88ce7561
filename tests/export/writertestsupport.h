#pragma once

// Helpers shared by the writer tests: real symbol images from the encoder,
// little-endian field readers, and an independent decoder for DIB pixels.

#include "export/exportformat.h"
#include "export/metafilewriter.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>
#include <vector>

/// The framed image of `text` as the program exports it: zint's raster in a
/// 2-pixel frame of the background colour. Null if the encoder refuses.
inline QImage SymbolImage(int symbology, const QString &text, ColorRef foreground = 0x00000000,
                          ColorRef background = 0x00FFFFFF)
{
    ZintSymbolPtr symbol = NullSymbol();
    GenerationSettings settings;
    settings.Symbology = Symbology(symbology);
    settings.ForegroundColor = foreground;
    settings.BackgroundColor = background;
    QImage raster;
    QString message;
    if (!GenerateSymbol(symbol, settings, text, raster, message))
        return QImage();
    return ComposeFramedImage(raster, settings.BackgroundColor);
}

/// The symbol rows every writer test runs: both symbologies, ASCII and UTF-8.
inline void AddSymbolRows()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("text");
    QTest::newRow("qr ascii") << 58 << QStringLiteral("Tessaly export 123");
    QTest::newRow("qr utf-8") << 58 << QStringLiteral("Gr\u00fc\u00dfe, \u4e16\u754c");
    QTest::newRow("micro qr digits") << 97 << QStringLiteral("0123456789");
    QTest::newRow("micro qr text") << 97 << QStringLiteral("HELLO");
}

inline QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

/// The chunk types of a PNG file in order, walked by their length fields.
inline QByteArrayList PngChunkTypes(const QByteArray &bytes)
{
    QByteArrayList types;
    if (!bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return types;
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        types << bytes.mid(at + 4, 4);
        at += 12 + qsizetype(length);
    }
    if (at != bytes.size())
        types << "<truncated>";
    return types;
}

inline quint16 LE16(const QByteArray &bytes, qsizetype offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

inline quint32 LE32(const QByteArray &bytes, qsizetype offset)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

inline qint32 LEi32(const QByteArray &bytes, qsizetype offset)
{
    return qint32(LE32(bytes, offset));
}

/// Decodes a DIB (BITMAPINFOHEADER and pixels, as a metafile record holds it)
/// with Qt's BMP reader, by putting a BMP file header in front of it.
inline QImage ImageFromDib(const QByteArray &dib)
{
    const quint32 size = qToLittleEndian(quint32(14 + dib.size()));
    const quint32 pixelOffset = qToLittleEndian(quint32(14 + LE32(dib, 0)));
    QByteArray file("BM");
    file.append(reinterpret_cast<const char *>(&size), 4);
    file.append(4, '\0');
    file.append(reinterpret_cast<const char *>(&pixelOffset), 4);
    file.append(dib);
    QImage image;
    image.loadFromData(file, "BMP");
    return image.convertToFormat(QImage::Format_RGB888);
}

/// The file names in `dir`, sorted, without "." and "..".
inline QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

/// One writer of the framed image as the tests call it: each row of the
/// program's format table that draws the framed image, and each row's variant
/// (WMF, the EMF row with a ".wmf" path). The vector rows have tests of
/// their own (tst_vectorwriters).
struct WriterCase {
    QByteArray Name;
    ExportFormat Format;
    QString Extension;
    void Writer(const QString &path, const QImage &image) const { WriteExport(Format, path, ExportPicture{image}); }
};

inline const std::vector<WriterCase> &WriterCases()
{
    static const std::vector<WriterCase> cases = [] {
        std::vector<WriterCase> all;
        for (const ExportFormatInfo &row : kExportFormats) {
            if (row.Draws != PictureSource::FramedImage)
                continue;
            all.push_back({QByteArray(row.Name), row.Format, QString::fromLatin1(row.Extension)});
            if (row.Variant.Extension)
                all.push_back({QByteArray(row.Variant.Name), row.Format, QString::fromLatin1(row.Variant.Extension)});
        }
        return all;
    }();
    return cases;
}

/// Makes a relative path land in `dir` for the lifetime of the guard.
class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const QString &dir) : m_previous(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CurrentDirGuard() { QDir::setCurrent(m_previous); }
    CurrentDirGuard(const CurrentDirGuard &) = delete;
    CurrentDirGuard &operator=(const CurrentDirGuard &) = delete;

private:
    QString m_previous;
};
