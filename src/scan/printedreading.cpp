#include "printedreading.h"

#include "luminance.h"
#include "symbolreader.h"
#include "zbarreader.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// ============================================================ the model
//
// Every constant of the model, with where it comes from. "Estimate" marks a
// value chosen from common experience, not measured here: the model is a
// yardstick for "too small" and "fine from arm's length", not a lab.
namespace {

// --- the printer
/// Dots per inch of an office laser or inkjet printer in its normal mode
/// (makers' data sheets state 600 x 600 dpi as the usual native resolution).
constexpr double kPrinterDpi = 600;
/// Ink spread: how far the ink runs past each edge of a dark area, in mm.
/// 0.02 mm is about half a 600-dpi dot; plain paper with toner or ink gains
/// 10-20 % on fine dots (estimate, after the dot gain ISO 12647-2 expects on
/// uncoated paper).
constexpr double kInkSpreadMm = 0.02;
/// Diffuse reflectance of office paper and of black toner on it (estimate:
/// paper of ISO brightness about 90 reflects about 85 %, carbon-black toner
/// about 5 %). A colour prints between the two by its luma.
constexpr double kPaperReflectance = 0.85;
constexpr double kInkReflectance = 0.05;

// --- the phone camera
/// Pixels across the frame of a phone's video preview, which reader apps
/// decode (1920 x 1080, the usual preview size).
constexpr int kCameraPixels = 1920;
constexpr int kCameraShortPixels = 1080;
/// Horizontal field of view of a phone's main camera: about 65 degrees
/// (a 26 to 28 mm equivalent lens, as makers state it).
constexpr double kFieldOfViewDegrees = 65;
/// Blur of lens, focus and demosaicing at best focus, as a Gaussian's sigma
/// in camera pixels (estimate).
constexpr double kSharpBlurPixels = 0.7;
/// Nearest distance the camera focuses at; nearer, the picture blurs by
/// kDefocusPixels for every halving of the distance (estimate: main cameras
/// of current phones focus from about 10 cm).
constexpr double kNearFocusCm = 10;
constexpr double kDefocusPixels = 4;
/// Sensor noise, a Gaussian's sigma in 8-bit grey levels, in room light
/// (estimate).
constexpr double kNoiseLevels = 3;
/// Display gamma of the camera's output (sRGB's approximate 2.2), with paper
/// white exposed to 255.
constexpr double kCameraGamma = 2.2;

/// The distances tried, in cm: from close-up to across a table.
constexpr double kDistancesCm[] = {5, 7, 10, 13, 16, 20, 25, 30, 35, 40, 50, 60, 70, 80, 100, 120, 150};

/// The printed symbol: module edges on the printer's dot grid, in mm.
class Print {
public:
    Print(const ModuleMatrix &ideal, double moduleMm, int quietZone, double dark, double light)
        : m_ideal(ideal), m_quiet(quietZone), m_dark(dark), m_light(light)
    {
        // Edge k of the symbol with its quiet zone lies on the dot nearest
        // k modules from the start.
        const double dotsPerModule = moduleMm * kPrinterDpi / 25.4;
        const int modules = ideal.Size + 2 * quietZone;
        for (int k = 0; k <= modules; ++k)
            m_edges.push_back(std::round(k * dotsPerModule) * 25.4 / kPrinterDpi);
    }

    double WidthMm() const { return m_edges.back(); }

    /// Reflectance at (x, y) mm from the quiet zone's top-left corner; paper
    /// beyond it.
    double At(double x, double y) const
    {
        const int column = Index(x);
        const int row = Index(y);
        if (column < 0 || row < 0)
            return kPaperReflectance;
        if (Dark(row, column))
            return m_dark;
        // Ink spread: within kInkSpreadMm of a dark neighbour's edge.
        const bool spread = (x - m_edges[size_t(column)] < kInkSpreadMm && Dark(row, column - 1))
                         || (m_edges[size_t(column) + 1] - x < kInkSpreadMm && Dark(row, column + 1))
                         || (y - m_edges[size_t(row)] < kInkSpreadMm && Dark(row - 1, column))
                         || (m_edges[size_t(row) + 1] - y < kInkSpreadMm && Dark(row + 1, column));
        return spread ? m_dark : m_light;
    }

private:
    int Index(double v) const
    {
        if (v < 0 || v >= m_edges.back())
            return -1;
        return int(std::upper_bound(m_edges.begin(), m_edges.end(), v) - m_edges.begin()) - 1;
    }

    bool Dark(int row, int column) const
    {
        const int r = row - m_quiet;
        const int c = column - m_quiet;
        return r >= 0 && c >= 0 && r < m_ideal.Size && c < m_ideal.Size && m_ideal.At(r, c);
    }

    const ModuleMatrix &m_ideal;
    int m_quiet;
    double m_dark;
    double m_light;
    std::vector<double> m_edges;
};

/// The normalised Gaussian kernel of `sigma`, 2 * radius + 1 taps, radius = ceil(3 sigma).
std::vector<double> GaussianKernel(double sigma)
{
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[size_t(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double &k : kernel)
        k /= total;
    return kernel;
}

/// The camera's picture of the print from `distanceCm`: the print plus a
/// margin of paper, each pixel the mean of 3 x 3 points of the print, then
/// blur, gamma and noise. Null when the print does not fit the frame.
QImage Photograph(const Print &print, double distanceCm, unsigned seed)
{
    const double fieldMm = 2 * distanceCm * 10 * std::tan(kFieldOfViewDegrees / 2 * M_PI / 180);
    const double mmPerPixel = fieldMm / kCameraPixels;
    const double marginMm = print.WidthMm() * 0.1;
    const int side = int(std::ceil((print.WidthMm() + 2 * marginMm) / mmPerPixel));
    if (side > kCameraShortPixels)
        return QImage();
    const double defocus = distanceCm < kNearFocusCm ? kDefocusPixels * std::log2(kNearFocusCm / distanceCm) : 0;
    const std::vector<double> kernel = GaussianKernel(std::hypot(kSharpBlurPixels, defocus));
    const int radius = int(kernel.size() / 2);

    // The blur is separable and each output row needs only the 2 * radius + 1
    // rows around it, blurred across: those are kept in a ring, row j in slot
    // j mod the ring's height, and made as the output reaches them. A whole
    // frame of doubles (up to 1080 x 1080, twice over for the two passes) was
    // the largest thing the scan check allocated; the ring is a few hundred
    // KiB, and every sum is taken in the same order as over the whole frame,
    // so the picture is the same to the bit.
    const int ringRows = 2 * radius + 1;
    std::vector<double> ring(size_t(ringRows) * size_t(side));
    std::vector<double> sampled(static_cast<size_t>(side));
    int made = 0; // rows 0 .. made - 1 have been blurred across
    auto makeRow = [&](int y) {
        for (int x = 0; x < side; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx)
                    sum += print.At((x + (sx + 0.5) / 3) * mmPerPixel - marginMm,
                                    (y + (sy + 0.5) / 3) * mmPerPixel - marginMm);
            sampled[size_t(x)] = sum / 9;
        }
        double *across = ring.data() + size_t(y % ringRows) * size_t(side);
        for (int x = 0; x < side; ++x) {
            double sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += kernel[size_t(i + radius)] * sampled[size_t(std::clamp(x + i, 0, side - 1))];
            across[x] = sum;
        }
    };

    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, kNoiseLevels);
    QImage picture(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        while (made <= std::min(side - 1, y + radius))
            makeRow(made++);
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < side; ++x) {
            double sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int row = std::clamp(y + i, 0, side - 1);
                sum += kernel[size_t(i + radius)] * ring[size_t(row % ringRows) * size_t(side) + size_t(x)];
            }
            const double exposed = std::min(1.0, sum / kPaperReflectance);
            line[x] = uchar(std::clamp(255 * std::pow(exposed, 1 / kCameraGamma) + noise(random), 0.0, 255.0));
        }
    }
    return picture;
}

bool BothRead(const QImage &picture, Symbology symbology, const QByteArray &expected, bool inverted)
{
    const QImage grey = inverted ? InvertedLuminance(picture) : picture;
    const std::vector<ReadSymbol> zxing = DecodeLuminance(grey, ReadEffort::Quick, 1, false);
    if (zxing.empty() || zxing.front().Bytes != expected)
        return false;
    if (symbology == Symbology::MicroQr) // zbar reads no Micro QR
        return true;
    const std::vector<QByteArray> zbar = ZbarDecode(grey);
    return !zbar.empty() && zbar.front() == expected;
}

QString Centimetres(double cm)
{
    return QString::number(cm, 'g', 3);
}

} // namespace

PrintedReading ReadPrinted(const ModuleMatrix &ideal, Symbology symbology, double moduleMm, const QColor &foreground,
                           const QColor &background, int quietZone, const QByteArray &expected,
                           const std::atomic<bool> *abandoned)
{
    PrintedReading reading;
    if (ideal.IsNull() || moduleMm <= 0)
        return reading;
    auto printed = [](const QColor &colour) {
        return kInkReflectance + (kPaperReflectance - kInkReflectance) * LumaOf(colour) / 255.0;
    };
    const bool inverted = LumaOf(foreground) > LumaOf(background);
    const Print print(ideal, moduleMm, quietZone, printed(foreground), printed(background));

    // Readable distances are taken to form one range: from the distance
    // where a module is about 4 camera pixels, outwards until a miss, then
    // inwards likewise. A miss there too: every distance is tried.
    const double cmPerModulePixel = moduleMm * kCameraPixels / (20 * std::tan(kFieldOfViewDegrees / 2 * M_PI / 180));
    const int count = int(std::size(kDistancesCm));
    int start = 0;
    for (int i = 0; i < count; ++i)
        if (cmPerModulePixel / kDistancesCm[i] >= 4)
            start = i;
    // Checked before each picture: a picture and its decoding are the unit of
    // work, a few milliseconds each, so an abandoned reading ends that soon.
    auto stop = [abandoned] { return abandoned && abandoned->load(std::memory_order_relaxed); };
    auto reads = [&](int i) {
        if (stop())
            return false;
        const QImage picture = Photograph(print, kDistancesCm[i], unsigned(i));
        return !picture.isNull() && BothRead(picture, symbology, expected, inverted);
    };
    int nearest = -1, farthest = -1;
    if (reads(start)) {
        nearest = farthest = start;
        while (farthest + 1 < count && reads(farthest + 1))
            ++farthest;
        while (nearest > 0 && reads(nearest - 1))
            --nearest;
    } else {
        for (int i = 0; i < count; ++i)
            if (i != start && reads(i)) {
                if (nearest < 0)
                    nearest = i;
                farthest = i;
            }
    }
    if (stop())
        return PrintedReading();
    if (nearest >= 0) {
        reading.Reads = true;
        reading.NearestCm = kDistancesCm[nearest];
        reading.FarthestCm = kDistancesCm[farthest];
        reading.Text = nearest == farthest
                         ? QStringLiteral("reads at %1 cm with a typical phone").arg(Centimetres(reading.NearestCm))
                         : QStringLiteral("reads from %1 to %2 cm with a typical phone")
                               .arg(Centimetres(reading.NearestCm), Centimetres(reading.FarthestCm));
    } else if (moduleMm < kPrintableModuleMm) {
        reading.TooSmall = true;
        reading.Text = QStringLiteral("modules too small to print at this size");
    } else {
        reading.Text = QStringLiteral("does not read printed at this size");
    }
    return reading;
}
