#include "pngwriter.h"

#include "deflate.h"
#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "generation/transparency.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <libdeflate.h>

// The file is put together here rather than by libpng: a symbol's image is a
// few runs of two colours, and how its rows are filtered and deflated decides
// the cost. Measured on the benchmark's symbols (4 pixels a module, RGB): each
// row that repeats the one above as filter Up (all zeros), every other row as
// filter Sub (zeros but at module edges), deflated whole by libdeflate at
// level 6, is about four times as fast as libpng's defaults (adaptive filters,
// zlib level 6) and about 5 % smaller. Levels above 6 gain a few per cent of
// size for several times the time; zlib's run-length strategy is as fast but
// half as large again. A true-colour image whose rows mostly repeat (a symbol
// at two or more pixels a module) goes to RowDeflated instead, which looks
// for matches where such rows have them: the same size for half the work.
// docs/performance.md has the figures.

namespace {

constexpr int kDeflateLevel = 6;

enum PngFilter : unsigned char { FilterNone = 0, FilterSub = 1, FilterUp = 2 };

void AppendBigEndian32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void AppendChunk(QByteArray &out, const char type[4], const QByteArray &data)
{
    AppendBigEndian32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    AppendBigEndian32(out, quint32(libdeflate_crc32(0, out.constData() + start, size_t(out.size() - start))));
}

/// The scanlines with their filter bytes: Up for a row equal to the one
/// above, else Sub (`subFilter`) or None. `bytesPerPixel` is Sub's distance.
/// `repeated`, when given, counts the Up rows.
QByteArray FilteredRows(const uchar *const *rows, int height, qsizetype rowBytes, int bytesPerPixel, bool subFilter,
                        int *repeated = nullptr)
{
    QByteArray raw;
    raw.resize((rowBytes + 1) * height);
    char *out = raw.data();
    for (int y = 0; y < height; ++y) {
        const uchar *row = rows[y];
        if (y > 0 && std::memcmp(row, rows[y - 1], size_t(rowBytes)) == 0) {
            if (repeated)
                ++*repeated;
            *out++ = char(FilterUp);
            std::memset(out, 0, size_t(rowBytes));
        } else if (subFilter) {
            *out++ = char(FilterSub);
            std::memcpy(out, row, size_t(std::min<qsizetype>(bytesPerPixel, rowBytes)));
            for (qsizetype x = bytesPerPixel; x < rowBytes; ++x)
                out[x] = char(row[x] - row[x - bytesPerPixel]);
        } else {
            *out++ = char(FilterNone);
            std::memcpy(out, row, size_t(rowBytes));
        }
        out += rowBytes;
    }
    return raw;
}

/// libpng's default limit on a side (PNG_USER_WIDTH_MAX, PNG_USER_HEIGHT_MAX).
constexpr int kPngReadableSide = 1000000;

QByteArray Header(int width, int height, int depth, int colourType)
{
    QByteArray ihdr;
    AppendBigEndian32(ihdr, quint32(width));
    AppendBigEndian32(ihdr, quint32(height));
    const char rest[5] = {char(depth), char(colourType), 0, 0, 0}; // deflate, adaptive filters, no interlace
    ihdr.append(rest, 5);
    return ihdr;
}

QByteArray File(const QByteArray &ihdr, int dpi, const QByteArray &palette, const QByteArray &transparency,
                const QByteArray &compressedRows)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(out, "IHDR", ihdr);
    if (dpi > 0) {
        QByteArray phys;
        const auto perMetre = quint32(std::lround(dpi / 0.0254));
        AppendBigEndian32(phys, perMetre);
        AppendBigEndian32(phys, perMetre);
        phys.append(char(1)); // the unit is the metre
        AppendChunk(out, "pHYs", phys);
    }
    if (!palette.isEmpty())
        AppendChunk(out, "PLTE", palette);
    if (!transparency.isEmpty())
        AppendChunk(out, "tRNS", transparency);
    AppendChunk(out, "IDAT", compressedRows);
    AppendChunk(out, "IEND", QByteArray());
    return out;
}

/// `pixels` is Format_RGB888 (colour type 2) or Format_RGBA8888 (colour type
/// 6): both hold their bytes in the order PNG wants.
QByteArray EncodeTrueColour(const QImage &pixels, int dpi)
{
    const bool alpha = pixels.format() == QImage::Format_RGBA8888;
    const int bytesPerPixel = alpha ? 4 : 3;
    std::vector<const uchar *> rows(size_t(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        rows[size_t(y)] = pixels.constScanLine(y);
    const qsizetype rowBytes = qsizetype(pixels.width()) * bytesPerPixel;
    int repeated = 0;
    const QByteArray raw = FilteredRows(rows.data(), pixels.height(), rowBytes, bytesPerPixel, true, &repeated);
    const bool mostlyRepeated = 2 * repeated >= pixels.height() && pixels.height() > 1;
    return File(Header(pixels.width(), pixels.height(), 8, alpha ? 6 : 2), dpi, {}, {},
                mostlyRepeated ? RowDeflated(raw, rowBytes + 1, bytesPerPixel) : ZlibDeflate(raw, kDeflateLevel));
}

/// The image as a 1-bit palette PNG, or nullopt when it has more than two
/// colours. The background colour, when the image holds it, is entry 0.
std::optional<QByteArray> EncodeTwoColours(const QImage &rgb, int dpi, bool transparent, ColorRef background)
{
    const Rgb bg = ChannelsOf(background);
    const quint32 backgroundKey = quint32(bg.Red) << 16 | quint32(bg.Green) << 8 | bg.Blue;
    std::vector<quint32> colours;
    const int width = rgb.width();
    const int height = rgb.height();
    const qsizetype rowBytes = (qsizetype(width) + 7) / 8;
    const auto pixelBytes = size_t(width) * 3;
    QByteArray packed(rowBytes * height, '\0');
    std::vector<const uchar *> rows(static_cast<size_t>(height));
    const uchar *above = nullptr;
    for (int y = 0; y < height; ++y) {
        const uchar *p = rgb.constScanLine(y);
        auto *row = reinterpret_cast<uchar *>(packed.data() + rowBytes * y);
        rows[size_t(y)] = row;
        // At several pixels a module most rows repeat the one above: their
        // bits are copied rather than looked up pixel by pixel again.
        if (above && std::memcmp(p, above, pixelBytes) == 0) {
            std::memcpy(row, row - rowBytes, size_t(rowBytes));
            continue;
        }
        above = p;
        for (int x = 0; x < width; ++x, p += 3) {
            const quint32 key = quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
            size_t index = 0;
            if (!colours.empty() && key == colours[0])
                index = 0;
            else if (colours.size() == 2 && key == colours[1])
                index = 1;
            else if (colours.size() == 2)
                return std::nullopt;
            else {
                index = colours.size();
                colours.push_back(key);
            }
            if (index == 1)
                row[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    // The background first, so that tRNS needs one entry. (The bits past the
    // image's width turn to 1 here; decoders ignore them.)
    if (colours.size() == 2 && colours[1] == backgroundKey) {
        std::swap(colours[0], colours[1]);
        for (char &byte : packed)
            byte = char(~byte);
    }
    QByteArray palette;
    for (quint32 key : colours) {
        const char entry[3] = {char(key >> 16), char(key >> 8), char(key)};
        palette.append(entry, 3);
    }
    if (palette.isEmpty())
        palette = QByteArray(3, '\0');
    QByteArray transparency;
    if (transparent && !colours.empty() && colours[0] == backgroundKey)
        transparency = QByteArray(1, '\0');
    const QByteArray raw = FilteredRows(rows.data(), height, rowBytes, 1, false);
    return File(Header(width, height, 1, 3), dpi, palette, transparency, ZlibDeflate(raw, kDeflateLevel));
}

} // namespace

void WritePNG(const ExportTarget &target, const ExportPicture &picture)
{
    // The format allows 2^31 - 1 pixels a side, but libpng, and with it most
    // readers, refuses a side above a million unless told otherwise: a file
    // nobody opens is refused here, before anything is written.
    if (picture.Framed.width() > kPngReadableSide || picture.Framed.height() > kPngReadableSide)
        throw ExportError(WriteErrorMessage(target.Path, QStringLiteral("the image is too large for a PNG file that readers open")));
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    if (picture.PngPalette) {
        if (const auto bytes = EncodeTwoColours(rgb, picture.Dpi, picture.Transparent, picture.Background)) {
            WriteFileSafely(target.Path, *bytes, target.Flush);
            return;
        }
    }
    const QImage pixels = picture.Transparent ? WithTransparentBackground(rgb, picture.Background) : rgb;
    WriteFileSafely(target.Path, EncodeTrueColour(pixels, picture.Dpi), target.Flush);
}

void SaveAsPNG(const QString &path, const QImage &image) { WriteExport(ExportFormat::PNG, path, ExportPicture{image}); }
