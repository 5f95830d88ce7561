#include "metafilewriter.h"

#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// The metafiles are written byte by byte: they hold one raster drawing and no
// vector content, so a metafile library would add nothing but a dependency
// (and Debian's libEMF leaves its bitmap calls unimplemented). All fields are
// little-endian. Each holds the image once, as a 24-bit BI_RGB bottom-up DIB
// (BITMAPINFOHEADER, no colour table, then the rows) drawn with SRCCOPY at
// (0, 0), W by H, from the whole W by H source: no scaling.

namespace {

constexpr quint32 SrcCopy = 0x00CC0020;
constexpr quint32 DibRgbColors = 0;

// ============================================================ EMF
//
// EMR_HEADER, 108 bytes (the header with both of its extensions):
//   0  Type = 1, Size = 108
//   8  Bounds   RECTL  inclusive, device pixels: 0, 0, W-1, H-1
//  24  Frame    RECTL  0.01 mm: 0, 0, FrameExtent(W), FrameExtent(H)
//  40  RecordSignature " EMF" (0x464D4520), Version 0x00010000
//  48  Bytes (whole file), Records (3), Handles = 1 (slot 0 is reserved), Reserved = 0
//  60  nDescription = 0, offDescription = 0 (no description), nPalEntries = 0
//  72  Device       SIZEL  reference screen in pixels
//  80  Millimeters  SIZEL  reference screen in millimetres
//  88  cbPixelFormat = 0, offPixelFormat = 0, bOpenGL = 0
// 100  Micrometers  SIZEL  reference screen in micrometres
//
// EMR_STRETCHDIBITS, 120 bytes + pixels:
//   0  Type = 81, Size
//   8  Bounds RECTL 0, 0, W-1, H-1
//  24  xDest = 0, yDest = 0, xSrc = 0, ySrc = 0, cxSrc = W, cySrc = H
//  48  offBmiSrc = 80, cbBmiSrc = 40, offBitsSrc = 120, cbBitsSrc
//  64  UsageSrc = DIB_RGB_COLORS, BitBltRasterOperation = SRCCOPY
//  72  cxDest = W, cyDest = H
//  80  BITMAPINFOHEADER, then the pixel rows
//
// EMR_EOF, 20 bytes:
//   0  Type = 14, Size = 20, nPalEntries = 0, offPalEntries = 16, SizeLast = 20

constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
constexpr quint32 EmrStretchDiBits = 81;
constexpr quint32 EmfHeaderSize = 108;
constexpr quint32 StretchDiBitsFixedSize = 80;
constexpr quint32 EofSize = 20;

void AppendRect(QByteArray &out, int left, int top, int right, int bottom)
{
    AppendLE32(out, quint32(left));
    AppendLE32(out, quint32(top));
    AppendLE32(out, quint32(right));
    AppendLE32(out, quint32(bottom));
}

QByteArray EncodeEmf(const QImage &rgb, const ScreenMetrics &screen)
{
    const int width = rgb.width();
    const int height = rgb.height();
    const quint32 pixelBytes = quint32(DibPixelBytes(rgb.size()));
    const quint32 bitmapRecordSize = StretchDiBitsFixedSize + DibInfoHeaderSize + pixelBytes;
    const quint32 fileSize = EmfHeaderSize + bitmapRecordSize + EofSize;
    // The header states whole millimetres, as the screen reports them to GDI;
    // the micrometre field keeps the fraction.
    const int mmWidth = qRound(screen.Millimetres.width());
    const int mmHeight = qRound(screen.Millimetres.height());

    QByteArray out;
    out.reserve(qsizetype(fileSize));
    AppendLE32(out, EmrHeader);
    AppendLE32(out, EmfHeaderSize);
    AppendRect(out, 0, 0, width - 1, height - 1);
    AppendRect(out, 0, 0, FrameExtent(width, mmWidth, screen.Pixels.width()),
               FrameExtent(height, mmHeight, screen.Pixels.height()));
    AppendLE32(out, 0x464D4520);
    AppendLE32(out, 0x00010000);
    AppendLE32(out, fileSize);
    AppendLE32(out, 3);
    AppendLE16(out, 1);
    AppendLE16(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, quint32(screen.Pixels.width()));
    AppendLE32(out, quint32(screen.Pixels.height()));
    AppendLE32(out, quint32(mmWidth));
    AppendLE32(out, quint32(mmHeight));
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, quint32(qRound(screen.Millimetres.width() * 1000)));
    AppendLE32(out, quint32(qRound(screen.Millimetres.height() * 1000)));

    AppendLE32(out, EmrStretchDiBits);
    AppendLE32(out, bitmapRecordSize);
    AppendRect(out, 0, 0, width - 1, height - 1);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, 0);
    AppendLE32(out, quint32(width));
    AppendLE32(out, quint32(height));
    AppendLE32(out, StretchDiBitsFixedSize);
    AppendLE32(out, DibInfoHeaderSize);
    AppendLE32(out, StretchDiBitsFixedSize + DibInfoHeaderSize);
    AppendLE32(out, pixelBytes);
    AppendLE32(out, DibRgbColors);
    AppendLE32(out, SrcCopy);
    AppendLE32(out, quint32(width));
    AppendLE32(out, quint32(height));
    AppendDibInfoHeader(out, rgb.size());
    AppendDibPixels(out, rgb);

    AppendLE32(out, EmrEof);
    AppendLE32(out, EofSize);
    AppendLE32(out, 0);
    AppendLE32(out, 16);
    AppendLE32(out, EofSize);
    Q_ASSERT(quint32(out.size()) == fileSize);
    return out;
}

// ============================================================ WMF
//
// Sizes in WMF records count 16-bit words; coordinates are 16-bit.
//
// META_PLACEABLE, 22 bytes (before the metafile proper):
//   0  Key 0x9AC6CDD7, HWmf = 0
//   6  BoundingBox: Left 0, Top 0, Right W, Bottom H
//  14  Inch = 96 (logical units per inch), Reserved = 0
//  20  Checksum: XOR of the 10 words before it
//
// META_HEADER, 18 bytes:
//   0  Type = 1 (in a file), HeaderSize = 9 words, Version = 0x0300
//   6  Size: the metafile in words, header to META_EOF
//  10  NumberOfObjects = 0, MaxRecord: the largest record in words, NumberOfMembers = 0
//
// META_SETWINDOWORG, 10 bytes: RecordSize = 5, RecordFunction 0x020B, Y = 0, X = 0
// META_SETWINDOWEXT, 10 bytes: RecordSize = 5, RecordFunction 0x020C, Y = H, X = W
//
// META_STRETCHDIB, 28 bytes + DIB:
//   0  RecordSize, RecordFunction 0x0F43
//   6  RasterOperation = SRCCOPY, ColorUsage = DIB_RGB_COLORS
//  12  SrcHeight = H, SrcWidth = W, YSrc = 0, XSrc = 0
//  20  DestHeight = H, DestWidth = W, YDest = 0, XDest = 0
//  28  BITMAPINFOHEADER, then the pixel rows
//
// META_EOF, 6 bytes: RecordSize = 3, RecordFunction 0x0000

constexpr int PlaceableInch = 96;
constexpr quint32 WmfHeaderWords = 9;
constexpr quint32 WindowRecordWords = 5;
constexpr quint32 StretchDibFixedBytes = 28;
constexpr quint32 EofWords = 3;

void AppendPlaceableHeader(QByteArray &out, int width, int height)
{
    const qsizetype start = out.size();
    AppendLE32(out, 0x9AC6CDD7);
    AppendLE16(out, 0);
    AppendLE16(out, 0);
    AppendLE16(out, 0);
    AppendLE16(out, quint16(width));
    AppendLE16(out, quint16(height));
    AppendLE16(out, PlaceableInch);
    AppendLE32(out, 0);
    quint16 checksum = 0;
    for (qsizetype i = start; i < start + 20; i += 2)
        checksum ^= quint16(uchar(out[i]) | uchar(out[i + 1]) << 8);
    AppendLE16(out, checksum);
}

QByteArray EncodeWmf(const QImage &rgb, const QString &target)
{
    const int width = rgb.width();
    const int height = rgb.height();
    if (width > 0x7FFF || height > 0x7FFF)
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the image is too large for a Windows metafile")));
    const quint32 bitmapRecordWords =
        (StretchDibFixedBytes + DibInfoHeaderSize + quint32(DibPixelBytes(rgb.size()))) / 2;
    const quint32 metafileWords = WmfHeaderWords + 2 * WindowRecordWords + bitmapRecordWords + EofWords;

    QByteArray out;
    out.reserve(qsizetype(22 + metafileWords * 2));
    AppendPlaceableHeader(out, width, height);

    AppendLE16(out, 1);
    AppendLE16(out, WmfHeaderWords);
    AppendLE16(out, 0x0300);
    AppendLE32(out, metafileWords);
    AppendLE16(out, 0);
    AppendLE32(out, bitmapRecordWords);
    AppendLE16(out, 0);

    // The window maps logical units 1:1 onto the bounding box.
    AppendLE32(out, WindowRecordWords);
    AppendLE16(out, 0x020B);
    AppendLE16(out, 0);
    AppendLE16(out, 0);
    AppendLE32(out, WindowRecordWords);
    AppendLE16(out, 0x020C);
    AppendLE16(out, quint16(height));
    AppendLE16(out, quint16(width));

    AppendLE32(out, bitmapRecordWords);
    AppendLE16(out, 0x0F43);
    AppendLE32(out, SrcCopy);
    AppendLE16(out, DibRgbColors);
    AppendLE16(out, quint16(height));
    AppendLE16(out, quint16(width));
    AppendLE16(out, 0);
    AppendLE16(out, 0);
    AppendLE16(out, quint16(height));
    AppendLE16(out, quint16(width));
    AppendLE16(out, 0);
    AppendLE16(out, 0);
    AppendDibInfoHeader(out, rgb.size());
    AppendDibPixels(out, rgb);

    AppendLE32(out, EofWords);
    AppendLE16(out, 0x0000);
    Q_ASSERT(quint32(out.size()) == 22 + metafileWords * 2);
    return out;
}

} // namespace

// ============================================================ entry points

ScreenMetrics PrimaryScreenMetrics()
{
    // A 1920 x 1080 screen at 96 dpi stands in when there is no screen to ask
    // (no GUI application, or a platform that reports no size).
    ScreenMetrics metrics{QSize(1920, 1080), QSizeF(508.0, 285.75)};
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen || screen->size().isEmpty())
        return metrics;
    // GDI's reference device counts device pixels, not Qt's scaled ones.
    const qreal ratio = screen->devicePixelRatio();
    metrics.Pixels = QSize(qRound(screen->size().width() * ratio), qRound(screen->size().height() * ratio));
    const QSizeF physical = screen->physicalSize();
    metrics.Millimetres = physical.width() > 0 && physical.height() > 0
        ? physical
        : QSizeF(metrics.Pixels.width() * 25.4 / 96.0, metrics.Pixels.height() * 25.4 / 96.0);
    return metrics;
}

int FrameExtent(int pixels, int screenMillimetres, int screenPixels)
{
    if (screenPixels <= 0)
        return 0;
    const qint64 product = qint64(pixels) * screenMillimetres * 100;
    const qint64 half = screenPixels / 2;
    // Half away from zero, as a multiply-then-divide rounds.
    return int((product >= 0 ? product + half : product - half) / screenPixels);
}

void SaveAsEMF(const QString &path, const QImage &image)
{
    WriteExport(ExportFormat::EMF, path, ExportPicture{image});
}

void SaveAsEMF(const QString &path, const QImage &image, const ScreenMetrics &screen)
{
    const QString target = CompletedTarget(ExportFormatOf(ExportFormat::EMF), path);
    const QImage rgb = Rgb888ForWriting(image, target);
    const bool windowsMetafile = ExportFormatOfPath(target).value_or(NamedFormat{ExportFormat::EMF, false}).Variant;
    WriteFileSafely(target, windowsMetafile ? EncodeWmf(rgb, target) : EncodeEmf(rgb, screen), FlushPolicy::EachFile);
}

void WriteEMF(const ExportTarget &target, const ExportPicture &picture)
{
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    WriteFileSafely(target.Path, EncodeEmf(rgb, PrimaryScreenMetrics()), target.Flush);
}

void WriteWMF(const ExportTarget &target, const ExportPicture &picture)
{
    const QImage rgb = Rgb888ForWriting(picture.Framed, target.Path);
    WriteFileSafely(target.Path, EncodeWmf(rgb, target.Path), target.Flush);
}
