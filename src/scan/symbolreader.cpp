#include "symbolreader.h"

#include "decodermodule.h"
#include "luminance.h"
#include "vectorread.h"

#include <QImageReader>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <exception>
#include "generation/symbologycatalogue.h"

namespace {

ZxingSearch SearchFor(ReadEffort effort)
{
    switch (effort) {
    case ReadEffort::Pure:
        return ZxingSearch::Pure;
    case ReadEffort::Quick:
        return ZxingSearch::Quick;
    case ReadEffort::Thorough:
        break;
    }
    return ZxingSearch::Thorough;
}

EccLevel EccFrom(const std::string &level, bool micro, int version)
{
    // The decoder names M1's level "L"; M1 has error detection only.
    if (micro && version == 1)
        return EccLevel::DetectionOnly;
    static const std::pair<const char *, EccLevel> kLevels[] = {
        {"L", EccLevel::L}, {"M", EccLevel::M}, {"Q", EccLevel::Q}, {"H", EccLevel::H}};
    for (const auto &[name, ecc] : kLevels) {
        if (level == name)
            return ecc;
    }
    return EccLevel::Unknown;
}

QPolygonF PolygonOf(const std::array<std::array<int, 2>, 4> &corners)
{
    QPolygonF polygon;
    for (const auto &[x, y] : corners)
        polygon << QPointF(x, y);
    return polygon;
}

/// Samples the module grid of a `dimension`-module symbol inside `quad` (its
/// outer corners, symbol order) at module centres.
class GridSampler {
public:
    GridSampler(const QImage &grey, const QTransform &unitToQuad, int dimension)
        : m_grey(grey), m_map(unitToQuad), m_dimension(dimension)
    {
    }

    int At(int column, int row) const
    {
        const QPointF p = m_map.map(QPointF((column + 0.5) / m_dimension, (row + 0.5) / m_dimension));
        const int x = std::clamp(int(std::floor(p.x())), 0, m_grey.width() - 1);
        const int y = std::clamp(int(std::floor(p.y())), 0, m_grey.height() - 1);
        return m_grey.constScanLine(y)[x];
    }

private:
    const QImage &m_grey;
    const QTransform &m_map;
    const int m_dimension;
};

/// The share of timing-pattern modules that alternate as they must, dark on
/// even indexes, for a symbol of `dimension` modules; 0 when the finder
/// pattern's centre is not darker than its inner ring.
double TimingScore(const GridSampler &grid, int dimension, bool micro)
{
    const int dark = grid.At(3, 3);  // finder centre
    const int light = grid.At(1, 1); // finder's light ring
    if (dark >= light)
        return 0.0;
    const int threshold = (dark + light) / 2;
    // QR Code: row and column 6 between the finder patterns. Micro QR: row and
    // column 0 from the end of the finder pattern's separator to the edge.
    const int line = micro ? 0 : 6;
    const int first = 8;
    const int last = micro ? dimension - 1 : dimension - 9;
    int matches = 0;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        const bool wantDark = i % 2 == 0;
        matches += (grid.At(i, line) < threshold) == wantDark;
        matches += (grid.At(line, i) < threshold) == wantDark;
        count += 2;
    }
    return count ? double(matches) / count : 0.0;
}

// The decoder of this version does not report the version. Counting it from
// the picture: for each possible size, sample where that size puts its timing
// patterns; only the true size finds them alternating all the way, a wrong one
// drifts off the pattern (or onto data) within a few modules.
int MeasureVersion(const QImage &grey, const QPolygonF &corners, bool micro)
{
    QTransform unitToQuad;
    if (corners.size() != 4 || !QTransform::squareToQuad(corners, unitToQuad))
        return 0;
    constexpr double kMinimumScore = 0.9;
    double bestScore = kMinimumScore;
    int best = 0;
    const int versions = micro ? 4 : 40;
    for (int version = 1; version <= versions; ++version) {
        const int dimension = micro ? 9 + 2 * version : 17 + 4 * version;
        const double score = TimingScore(GridSampler(grey, unitToQuad, dimension), dimension, micro);
        if (score > bestScore) {
            bestScore = score;
            best = version;
        }
    }
    return best;
}

ReadSymbol ToSymbol(const DecodedSymbol &decoded, const QImage &grey, bool measureVersion)
{
    ReadSymbol symbol;
    const bool micro = decoded.Micro;
    symbol.Symbology = micro ? Symbology::MicroQr : Symbology::QrCode;
    symbol.Bytes = QByteArray(decoded.Bytes.data(), qsizetype(decoded.Bytes.size()));
    symbol.Text = QString::fromStdString(decoded.Text);
    symbol.Position = PolygonOf(decoded.Corners);
    if (measureVersion)
        symbol.Version = MeasureVersion(grey, symbol.Position, micro);
    symbol.Ecc = EccFrom(decoded.EcLevel, micro, symbol.Version);
    if (decoded.InSequence) {
        symbol.SequenceIndex = decoded.SequenceIndex + 1;
        symbol.SequenceCount = decoded.SequenceSize;
        symbol.SequenceId = QByteArray::fromStdString(decoded.SequenceId);
    }
    return symbol;
}

/// The smallest whole factor that brings the image under kReadFullSizePixels.
int DownscaleFactor(QSize size)
{
    int factor = 1;
    while (qint64(size.width() / factor) * (size.height() / factor) > kReadFullSizePixels)
        ++factor;
    return factor;
}

bool SameSymbol(const ReadSymbol &a, const ReadSymbol &b)
{
    if (a.Bytes != b.Bytes || a.Symbology != b.Symbology)
        return false;
    const QPointF d = a.Position.boundingRect().center() - b.Position.boundingRect().center();
    const double size = std::max(a.Position.boundingRect().width(), 1.0);
    return std::hypot(d.x(), d.y()) < size / 4;
}

ReadResult Failure(ReadError error, const QString &text)
{
    ReadResult result;
    result.Error = error;
    result.ErrorText = text;
    return result;
}

ReadResult TooLarge(QSize size)
{
    return Failure(ReadError::TooLarge, QStringLiteral("The image is too large to read: %1 megapixels, at most %2.")
                                            .arg(qint64(size.width()) * size.height() / 1'000'000)
                                            .arg(kReadMaxPixels / 1'000'000));
}

void ScalePositions(std::vector<ReadSymbol> &symbols, int factor)
{
    if (factor == 1)
        return;
    for (ReadSymbol &symbol : symbols) {
        for (QPointF &corner : symbol.Position)
            corner *= factor;
    }
}

} // namespace

std::vector<ReadSymbol> DecodeLuminance(const QImage &grey, ReadEffort effort, int maxSymbols, bool full)
{
    std::vector<ReadSymbol> symbols;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return symbols;
    const LuminanceView view{grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine())};
    for (const DecodedSymbol &decoded :
         Decoders().ReadZxing(view, SearchFor(effort), maxSymbols, full))
        symbols.push_back(ToSymbol(decoded, grey, full));
    return symbols;
}

ReadResult ReadSymbols(const QImage &image, const ReadOptions &options)
{
    if (image.isNull())
        return Failure(ReadError::NoImage, QStringLiteral("There is no image to read."));
    if (qint64(image.width()) * image.height() > kReadMaxPixels)
        return TooLarge(image.size());
    ReadResult result;
    result.Downscale = DownscaleFactor(image.size());
    try {
        const QImage grey = ToLuminance(image, result.Downscale);
        if (grey.isNull())
            return Failure(ReadError::DecoderFailed, QStringLiteral("Not enough memory to read the image."));
        result.Symbols = DecodeLuminance(grey, options.Effort, options.MaxSymbols, true);
        if (options.TryInverted) {
            for (ReadSymbol &symbol :
                 DecodeLuminance(InvertedLuminance(grey), options.Effort, options.MaxSymbols, true)) {
                const bool known = std::any_of(result.Symbols.begin(), result.Symbols.end(),
                                               [&](const ReadSymbol &s) { return SameSymbol(s, symbol); });
                if (!known) {
                    symbol.LightOnDark = true;
                    result.Symbols.push_back(std::move(symbol));
                }
            }
        }
    } catch (const std::bad_alloc &) {
        return Failure(ReadError::DecoderFailed, QStringLiteral("Not enough memory to read the image."));
    } catch (const std::exception &e) {
        return Failure(ReadError::DecoderFailed,
                       QStringLiteral("The decoder failed: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    ScalePositions(result.Symbols, result.Downscale);
    return result;
}

void AllowReadingLargeImages()
{
    // A format read at full size needs kReadMaxPixels of 32-bit pixels.
    constexpr qint64 kMiB = 1024 * 1024;
    QImageReader::setAllocationLimit(int((kReadMaxPixels * 4 + kMiB - 1) / kMiB));
}

namespace {

// A vector file is rendered and read, at finer resolutions until a symbol is
// found or the pixel budget ends: the first resolution gives the program's
// own files several pixels a module, a foreign file may need more.
ReadResult ReadVectorFile(const QString &path, VectorFileKind format, const ReadOptions &options)
{
    ReadResult result;
    for (int attempt = 0;; ++attempt) {
        const VectorPages rendered = RenderVectorFile(path, format, attempt);
        if (!rendered.Error.isEmpty())
            return Failure(ReadError::CannotLoad, rendered.Error);
        if (rendered.Pages.empty())
            return result;
        result = ReadResult();
        for (const QImage &page : rendered.Pages) {
            ReadResult read = ReadSymbols(page, options);
            if (read.Error != ReadError::None)
                return read;
            result.Symbols.insert(result.Symbols.end(), read.Symbols.begin(), read.Symbols.end());
        }
        if (!result.Symbols.empty())
            return result;
    }
}

} // namespace

ReadResult ReadSymbolsFromFile(const QString &path, const ReadOptions &options)
{
    if (const VectorFileKind vector = VectorFileKindOf(path); vector != VectorFileKind::None)
        return ReadVectorFile(path, vector, options);
    QImageReader reader(path);
    // The size from the file's header: an image over the limit is refused
    // before a pixel is decoded, and one over kReadFullSizePixels is read
    // scaled down where the format can (PNG and JPEG do it row by row, so the
    // full-size picture is never held).
    const QSize size = reader.size();
    int factor = 1;
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > kReadMaxPixels)
            return TooLarge(size);
        factor = DownscaleFactor(size);
        if (factor > 1 && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size / factor);
        else
            factor = 1;
    }
    QImage image;
    if (!reader.read(&image)) {
        return Failure(ReadError::CannotLoad,
                       QStringLiteral("Cannot read the image %1: %2").arg(path, reader.errorString()));
    }
    ReadResult result = ReadSymbols(image, options);
    if (factor > 1 && !image.isNull()) {
        const double sx = double(size.width()) / image.width();
        const double sy = double(size.height()) / image.height();
        for (ReadSymbol &symbol : result.Symbols)
            for (QPointF &corner : symbol.Position)
                corner = QPointF(corner.x() * sx, corner.y() * sy);
        result.Downscale *= factor;
    }
    return result;
}
