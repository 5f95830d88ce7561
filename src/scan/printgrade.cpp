#include "printgrade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// ============================================================ sampling

/// The circular aperture as a fraction of the module width (GS1's 0.8 X).
constexpr double kApertureModules = 0.8;
/// Centres are taken to 1/8 pixel, so that at most 64 aperture kernels are
/// worked out for a grid whatever its size (one for a whole-pixel grid).
constexpr int kSubpixel = 8;

/// Aperture means and edge walks on a grey image whose outside is a
/// constant (the page).
class Reflectance {
public:
    Reflectance(const QImage &grey, int outside, double modulePixels, GradeSampling sampling)
        : m_sampling(sampling), m_bits(grey.constBits()), m_stride(size_t(grey.bytesPerLine())), m_width(grey.width()),
          m_height(grey.height()), m_outside(outside), m_radius(kApertureModules * modulePixels / 2)
    {
        if (sampling == GradeSampling::Fast && m_height > 0) {
            // A module's rows of pixels repeat (a whole-pixel zoom draws each
            // row of modules as rows of the same pixels), so the uniform test
            // compares one row of each run of equal ones.
            m_nextDistinct.resize(size_t(m_height));
            m_nextDistinct.back() = m_height;
            const size_t width = size_t(m_width);
            for (int y = m_height - 2; y >= 0; --y) {
                const uchar *line = m_bits + size_t(y) * m_stride;
                m_nextDistinct[size_t(y)] =
                    std::memcmp(line, line + m_stride, width) == 0 ? m_nextDistinct[size_t(y) + 1] : y + 1;
            }
        }
    }

    /// The aperture mean at `centre`, 0 to 1.
    double Aperture(QPointF centre)
    {
        const int ix = int(std::floor(centre.x()));
        const int iy = int(std::floor(centre.y()));
        const int fx = std::clamp(int((centre.x() - ix) * kSubpixel), 0, kSubpixel - 1);
        const int fy = std::clamp(int((centre.y() - iy) * kSubpixel), 0, kSubpixel - 1);
        return Aperture(ix, iy, fx, fy);
    }

    /// The aperture mean at a centre in pixel (ix, iy), (fx, fy) / kSubpixel
    /// into it, 0 to 1.
    /// `uniform`, when given, receives the value of the pixels of the
    /// aperture's box (ApertureBox) where all have one, else -1.
    double Aperture(int ix, int iy, int fx, int fy, int *uniform = nullptr)
    {
        Kernel &kernel = KernelFor(fx, fy);
        if (uniform)
            *uniform = -1;
        if (m_sampling == GradeSampling::Fast) {
            // Most apertures lie wholly on pixels of one value (a module
            // drawn in whole pixels): their mean depends on that value
            // alone, worked out once, as the sum below would.
            if (UniformBox(ix + kernel.Left, iy + kernel.Top, kernel, ix + kernel.Taps[0].Dx,
                           iy + kernel.Taps[0].Dy)) {
                // The box lies in the image: its first tap's pixel is read straight.
                const int value = m_bits[size_t(iy + kernel.Taps[0].Dy) * m_stride + size_t(ix + kernel.Taps[0].Dx)];
                if (uniform)
                    *uniform = value;
                return UniformMean(kernel, value);
            }
        }
        double sum = 0;
        for (const Tap &tap : kernel.Taps)
            sum += tap.Weight * Pixel(ix + tap.Dx, iy + tap.Dy);
        return sum / 255.0;
    }

    /// Aperture(ix + i * stepX, iy, fx, fy, uniform + i) into r[i] for i
    /// from 0 to count - 1: a row of centres along the image's row, the
    /// case of an upright or half-turned whole-pixel grid. Where the
    /// aperture's rows of pixels are all one row repeated, each box is
    /// tested on that row alone, eight pixels at once.
    void ApertureRow(int ix, int iy, int stepX, int fx, int fy, int count, double *r, std::int16_t *uniform)
    {
        Kernel &kernel = KernelFor(fx, fy);
        const int top = iy + kernel.Top;
        const bool oneRow = m_sampling == GradeSampling::Fast && kernel.RowMask && top >= 0
                            && top + kernel.Height <= m_height && m_nextDistinct[size_t(top)] >= top + kernel.Height;
        const uchar *line = oneRow ? m_bits + size_t(top) * m_stride : nullptr;
        const int tapX = kernel.Taps[0].Dx;
        // The boxes from `first` to `last` lie in the row, with a word's room
        // (the boxes step evenly, so those that do are one run).
        int first = count, last = count - 1;
        if (oneRow) {
            const int within = std::min(m_width - kernel.Width, int(m_stride) - 8);
            auto inside = [&](int i) {
                const int left = ix + kernel.Left + i * stepX;
                return left >= 0 && left <= within;
            };
            first = 0;
            while (first < count && !inside(first))
                ++first;
            while (last >= first && !inside(last))
                --last;
        }
        for (int i = 0; i < count; ++i, ix += stepX) {
            const int left = ix + kernel.Left;
            if (i >= first && i <= last) {
                // Every row of the box is this one: the first tap's pixel
                // lies in it, and so does the whole box.
                const int value = line[ix + tapX];
                std::uint64_t word;
                std::memcpy(&word, line + left, sizeof word);
                if ((word & kernel.RowMask) == ((std::uint64_t(value) * 0x0101010101010101u) & kernel.RowMask)) {
                    uniform[i] = std::int16_t(value);
                    r[i] = UniformMean(kernel, value);
                    continue;
                }
            }
            int u = -1;
            r[i] = Aperture(ix, iy, fx, fy, &u);
            uniform[i] = std::int16_t(u);
        }
    }

    /// Bilinear reflectance at a point (pixel centres at half-integers), 0 to 1.
    double Point(double x, double y) const
    {
        const double u = x - 0.5;
        const double v = y - 0.5;
        const int x0 = int(std::floor(u));
        const int y0 = int(std::floor(v));
        const double tx = u - x0;
        const double ty = v - y0;
        const double top = (1 - tx) * Pixel(x0, y0) + tx * Pixel(x0 + 1, y0);
        const double bottom = (1 - tx) * Pixel(x0, y0 + 1) + tx * Pixel(x0 + 1, y0 + 1);
        return ((1 - ty) * top + ty * bottom) / 255.0;
    }

    /// Where the reflectance first crosses `threshold` on the way from `a`
    /// to `b` in `steps` samples, as a fraction of the way (linearly
    /// interpolated between the two samples either side), or -1 when it
    /// does not.
    double Crossing(QPointF a, QPointF b, double threshold, int steps, GradeSampling sampling) const
    {
        double previous = Point(a.x(), a.y()) - threshold;
        int first = 1;
        if (sampling == GradeSampling::Fast) {
            // The samples that only blend pixels of one value lie on the
            // same side as the first: none of them can be the crossing, and
            // only the last one's value is needed, worked out as the walk
            // would have.
            first = ConstantSamples(a, b, threshold, steps);
            if (first > 1) {
                const QPointF p = a + (double(first - 1) / steps) * (b - a);
                previous = Point(p.x(), p.y()) - threshold;
            }
        }
        for (int s = first; s <= steps; ++s) {
            const double t = double(s) / steps;
            const QPointF p = a + t * (b - a);
            const double now = Point(p.x(), p.y()) - threshold;
            if ((previous < 0) != (now < 0))
                return t - (1.0 / steps) * now / (now - previous);
            previous = now;
        }
        return -1;
    }

private:
    struct Tap {
        int Dx;
        int Dy;
        double Weight;
    };
    // No default member initializers: clang cannot default-construct a
    // nested class that has them inside its enclosing class, and emplace()
    // value-initializes (zeros) the box anyway.
    struct Kernel {
        std::vector<Tap> Taps;
        int Left; ///< the taps' bounding box, relative to the centre's pixel
        int Top;
        int Width;
        int Height;
        /// The bytes of a row of the box in a 64-bit word; 0 for a box wider than 8.
        std::uint64_t RowMask;
        /// The mean over pixels all of value v, once worked out; NaN before.
        std::vector<double> Uniform;
    };

    /// The kernel's mean over pixels all of `value`, worked out once, as
    /// the sum over its taps would.
    static double UniformMean(Kernel &kernel, int value)
    {
        double &mean = kernel.Uniform[size_t(value)];
        if (std::isnan(mean)) {
            double sum = 0;
            for (const Tap &tap : kernel.Taps)
                sum += tap.Weight * value;
            mean = sum / 255.0;
        }
        return mean;
    }

    /// True when the kernel's box of pixels, its top-left at (left, top),
    /// lies in the image and all hold the value of pixel (tapX, tapY), one of them.
    bool UniformBox(int left, int top, const Kernel &kernel, int tapX, int tapY) const
    {
        if (left < 0 || top < 0 || left + kernel.Width > m_width || top + kernel.Height > m_height)
            return false;
        const int value = m_bits[size_t(tapY) * m_stride + size_t(tapX)];
        const int width = kernel.Width;
        const int height = kernel.Height;
        if (kernel.RowMask && size_t(left) + 8 <= m_stride) {
            // Eight pixels a row at once (the line's padding may be read, not used).
            const std::uint64_t mask = kernel.RowMask;
            const std::uint64_t wanted = (std::uint64_t(value) * 0x0101010101010101u) & mask;
            for (int y = top; y < top + height; y = m_nextDistinct[size_t(y)]) {
                std::uint64_t row;
                std::memcpy(&row, m_bits + size_t(y) * m_stride + size_t(left), sizeof row);
                if ((row & mask) != wanted)
                    return false;
            }
            return true;
        }
        for (int y = top; y < top + height; y = m_nextDistinct[size_t(y)]) {
            const uchar *p = m_bits + size_t(y) * m_stride + size_t(left);
            for (int x = 0; x < width; ++x)
                if (p[x] != value)
                    return false;
        }
        return true;
    }

    // The pixels straight from the image's memory: this is the innermost
    // loop of the grade, and QImage's accessors are calls into the library.
    /// How many samples of the walk from `a` to `b`, from the first on,
    /// blend only pixels of one value clearly off `threshold` (at least 1):
    /// for walks along an image axis, the case of every grid the program
    /// draws, whatever its rotation; 1 for any other.
    int ConstantSamples(QPointF a, QPointF b, double threshold, int steps) const
    {
        const bool across = a.y() == b.y();
        if (!across && a.x() != b.x())
            return 1;
        // Along x (across) or y: the fixed coordinate's two pixel lines and
        // the moving coordinate's first footprint.
        const int fixed = int(std::floor((across ? a.y() : a.x()) - 0.5));
        const double from = across ? a.x() : a.y();
        const double to = across ? b.x() : b.y();
        auto at = [&](int moving, int line) { return across ? Pixel(moving, line) : Pixel(line, moving); };
        const int start = int(std::floor(from - 0.5));
        const int value = at(start, fixed);
        if (at(start + 1, fixed) != value || at(start, fixed + 1) != value || at(start + 1, fixed + 1) != value
            || std::abs(value / 255.0 - threshold) < 1e-6)
            return 1;
        // The run of pixel pairs of that value in the walk's direction, no
        // further than the walk reaches.
        const int direction = to > from ? 1 : -1;
        const int last = int(std::floor(to - 0.5)) + (direction > 0 ? 1 : 0);
        int edge = direction > 0 ? start + 1 : start; // the furthest pixel of the run
        while (edge != last && at(edge + direction, fixed) == value && at(edge + direction, fixed + 1) == value)
            edge += direction;
        int count = 1;
        for (; count <= steps; ++count) {
            const double t = double(count) / steps;
            const QPointF p = a + t * (b - a);
            const int footprint = int(std::floor((across ? p.x() : p.y()) - 0.5));
            if (direction > 0 ? footprint + 1 > edge : footprint < edge)
                break;
        }
        return count;
    }

public:
    /// The pixels a walk may read, row by row: up to kBandPixels of them.
    static constexpr int kBandPixels = 96;
    struct Band {
        int Size = 0;
        std::array<uchar, kBandPixels> Pixels;

        bool operator==(const Band &other) const
        {
            return Size == other.Size && std::memcmp(Pixels.data(), other.Pixels.data(), size_t(Size)) == 0;
        }
        std::string Text() const { return std::string(reinterpret_cast<const char *>(Pixels.data()), size_t(Size)); }
    };

    /// The pixels a walk from `a` to `b` may read into `band`; false when
    /// they are more than it holds.
    bool WalkPixels(QPointF a, QPointF b, Band &band) const
    {
        const int left = int(std::floor(std::min(a.x(), b.x()) - 0.5));
        const int right = int(std::floor(std::max(a.x(), b.x()) - 0.5)) + 1;
        const int top = int(std::floor(std::min(a.y(), b.y()) - 0.5));
        const int bottom = int(std::floor(std::max(a.y(), b.y()) - 0.5)) + 1;
        const int width = right - left + 1;
        band.Size = width * (bottom - top + 1);
        if (band.Size > kBandPixels)
            return false;
        uchar *out = band.Pixels.data();
        if (left >= 0 && top >= 0 && right < m_width && bottom < m_height) {
            for (int y = top; y <= bottom; ++y, out += width)
                std::memcpy(out, m_bits + size_t(y) * m_stride + size_t(left), size_t(width));
            return true;
        }
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                *out++ = uchar(Pixel(x, y));
        return true;
    }

    /// The box of pixels WalkPixels reads for a walk from `a` to `b`.
    struct Box {
        int Left;
        int Top;
        int Width;
        int Height;
    };
    static Box WalkBox(QPointF a, QPointF b)
    {
        const int left = int(std::floor(std::min(a.x(), b.x()) - 0.5));
        const int right = int(std::floor(std::max(a.x(), b.x()) - 0.5)) + 1;
        const int top = int(std::floor(std::min(a.y(), b.y()) - 0.5));
        const int bottom = int(std::floor(std::max(a.y(), b.y()) - 0.5)) + 1;
        return {left, top, right - left + 1, bottom - top + 1};
    }

    /// The box of pixels the aperture of a centre (fx, fy) / kSubpixel into
    /// a pixel reads, relative to that pixel.
    Box ApertureBox(int fx, int fy)
    {
        const Kernel &kernel = KernelFor(fx, fy);
        return {kernel.Left, kernel.Top, kernel.Width, kernel.Height};
    }

    /// The pixels of a box at most 8 wide and kPackedRows high, a row to a
    /// word (the bytes beyond the width zero), read straight from memory;
    /// false where the box is not wholly in the image or a word would read
    /// past the line's end.
    static constexpr int kPackedRows = 24;
    using Packed = std::array<std::uint64_t, kPackedRows>;
    bool PackBox(int left, int top, int width, int height, Packed &packed) const
    {
        if (left < 0 || top < 0 || left + width > m_width || top + height > m_height || width > 8
            || height > kPackedRows || size_t(left) + 8 > m_stride)
            return false;
        const std::uint64_t mask = width == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * width)) - 1;
        const uchar *p = m_bits + size_t(top) * m_stride + size_t(left);
        for (int y = 0; y < height; ++y, p += m_stride) {
            std::uint64_t row;
            std::memcpy(&row, p, sizeof row);
            packed[size_t(y)] = row & mask;
        }
        return true;
    }

private:
    int Pixel(int x, int y) const
    {
        if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height))
            return m_outside;
        return m_bits[size_t(y) * m_stride + size_t(x)];
    }

    // Each pixel's weight is the share of an 8 x 8 lattice of points in it
    // that the circle holds; the weights are then made to sum to 1.
    Kernel &KernelFor(int fx, int fy)
    {
        std::optional<Kernel> &slot = m_kernels[size_t(fy * kSubpixel + fx)];
        return slot ? *slot : MakeKernel(slot, fx, fy);
    }

    Kernel &MakeKernel(std::optional<Kernel> &slot, int fx, int fy)
    {
        std::vector<Tap> taps;
        const double cx = (fx + 0.5) / kSubpixel;
        const double cy = (fy + 0.5) / kSubpixel;
        const double r2 = m_radius * m_radius;
        double total = 0;
        for (int dy = int(std::floor(cy - m_radius)); dy <= int(std::floor(cy + m_radius)); ++dy)
            for (int dx = int(std::floor(cx - m_radius)); dx <= int(std::floor(cx + m_radius)); ++dx) {
                int inside = 0;
                for (int sy = 0; sy < kSubpixel; ++sy)
                    for (int sx = 0; sx < kSubpixel; ++sx) {
                        const double px = dx + (sx + 0.5) / kSubpixel - cx;
                        const double py = dy + (sy + 0.5) / kSubpixel - cy;
                        inside += px * px + py * py <= r2 ? 1 : 0;
                    }
                if (inside) {
                    taps.push_back({dx, dy, double(inside)});
                    total += inside;
                }
            }
        if (total == 0) // an aperture smaller than the lattice: the pixel under the centre
            taps = {{0, 0, 1.0}};
        else
            for (Tap &tap : taps)
                tap.Weight /= total;
        slot.emplace();
        int right = taps.front().Dx, bottom = taps.front().Dy;
        slot->Left = right;
        slot->Top = bottom;
        for (const Tap &tap : taps) {
            slot->Left = std::min(slot->Left, tap.Dx);
            slot->Top = std::min(slot->Top, tap.Dy);
            right = std::max(right, tap.Dx);
            bottom = std::max(bottom, tap.Dy);
        }
        slot->Width = right - slot->Left + 1;
        slot->Height = bottom - slot->Top + 1;
        slot->RowMask = slot->Width > 8    ? 0
                        : slot->Width == 8 ? ~std::uint64_t(0)
                                           : (std::uint64_t(1) << (8 * slot->Width)) - 1;
        slot->Taps = std::move(taps);
        slot->Uniform.assign(256, std::numeric_limits<double>::quiet_NaN());
        return *slot;
    }

    const GradeSampling m_sampling;
    const uchar *m_bits;
    size_t m_stride;
    int m_width;
    int m_height;
    int m_outside;
    double m_radius;
    std::optional<Kernel> m_kernels[kSubpixel * kSubpixel];
    /// Fast sampling: for each row, the next one that differs from it (the
    /// height past the last).
    std::vector<int> m_nextDistinct;
};

// ============================================================ grades

int GradeAtLeast(double value, const double (&floors)[4])
{
    for (int i = 0; i < 4; ++i)
        if (value >= floors[i])
            return 4 - i;
    return 0;
}

int GradeAtMost(double value, const double (&ceilings)[4])
{
    for (int i = 0; i < 4; ++i)
        if (value <= ceilings[i])
            return 4 - i;
    return 0;
}

/// ISO/IEC 18004's rule for a finder pattern (with its separator), the
/// timing patterns and a copy of the format or version information: each
/// module in error costs a grade, four or more leave F.
int GradeByModulesInError(int errors)
{
    return std::max(0, 4 - errors);
}

/// The quiet zone, which 18004 asks to be clear but does not grade by
/// count: by the share of its modules in error (ours: a speck or two in a
/// 4-module band costs a grade, a tenth of it fails).
int GradeQuietZone(double share)
{
    constexpr double kCeilings[4] = {0.0, 0.02, 0.05, 0.10};
    return GradeAtMost(share, kCeilings);
}

// ============================================================ the measurement

/// Reflectance of every module and quiet-zone module.
struct Samples {
    int Size = 0;
    int Quiet = 0;
    std::vector<double> R; ///< row by row, the quiet zone's modules included
};

/// Where the edges between module columns (or rows) lie, fitted to a
/// straight grid: the pitch (1 for the ideal) and the largest deviation of
/// any edge from the fit, in modules.
struct AxisFit {
    double Pitch = 1;
    double Deviation = 0;
    double WidthSpread = 0; ///< widest less narrowest module between two measured edges, in modules
};

/// True when every sample of an edge walk lies at an exact position whose
/// fraction of a pixel is the same for each pair of modules: steps of whole
/// pixels along the image's axes and an origin in 1/64 pixels, the grids of
/// the program's own images at whole-pixel zooms and any rotation.
bool WholePixelGrid(const ModuleGrid &grid)
{
    auto whole = [](double v) { return std::abs(v) < (1 << 16) && v == std::floor(v); };
    auto fine = [](double v) { return std::abs(v) < (1 << 20) && v * 64 == std::floor(v * 64); };
    const bool axes = (grid.ColumnStep.y() == 0 && grid.RowStep.x() == 0)
                      || (grid.ColumnStep.x() == 0 && grid.RowStep.y() == 0);
    return axes && whole(grid.ColumnStep.x()) && whole(grid.ColumnStep.y()) && whole(grid.RowStep.x())
           && whole(grid.RowStep.y()) && fine(grid.Origin.x()) && fine(grid.Origin.y());
}

/// What the aperture pass learnt of a whole-pixel grid's modules: where all
/// pixels of a module's aperture box have one value, and which.
struct UniformModules {
    const std::vector<std::int16_t> *Values = nullptr; ///< per sample (Samples' order), -1 where not
    int Quiet = 0;
    int Side = 0;
    int OriginX = 0; ///< the pixel under module (0, 0)'s centre
    int OriginY = 0;
    Reflectance::Box Aperture{0, 0, 0, 0}; ///< relative to a centre's pixel
};

/// Crossings of edge walks already worked out, by the walk's kind: the
/// first kFirstKinds kinds in a short list searched first (on a clean
/// image they are all there is), then up to kRemembered more in a map by
/// their key; a noisy image walks the rest.
template <typename Kind, typename Key>
class CrossingMemo {
public:
    static constexpr size_t kFirstKinds = 4;
    static constexpr size_t kRemembered = 256;

    /// The crossing of a walk of kind `kind`: `matches(listed)` tells a
    /// listed kind that is this one, `keyOf()` gives its key in the map, and
    /// `work()` works the crossing out when neither knows it.
    template <typename Matches, typename KeyOf, typename Work>
    double Find(const Kind &kind, Matches matches, KeyOf keyOf, Work work)
    {
        const auto first =
            std::find_if(m_first.begin(), m_first.end(), [&](const auto &listed) { return matches(listed.first); });
        if (first != m_first.end())
            return first->second;
        const Key key = keyOf();
        if (const auto known = m_rest.find(key); known != m_rest.end())
            return known->second;
        const double crossing = work();
        if (m_first.size() < kFirstKinds)
            m_first.emplace_back(kind, crossing);
        else if (m_rest.size() < kRemembered)
            m_rest.emplace(key, crossing);
        return crossing;
    }

private:
    std::vector<std::pair<Kind, double>> m_first;
    std::unordered_map<Key, double> m_rest;
};

AxisFit FitEdges(const Reflectance &reflectance, const ModuleMatrix &ideal, const ModuleGrid &grid,
                 double threshold, bool columns, GradeSampling sampling, const UniformModules &uniform)
{
    // Along the line between two unlike neighbours' centres, the first
    // crossing of the threshold in 1/16 steps, linearly interpolated; the
    // mean over all such pairs across one edge is that edge's place.
    constexpr int kSteps = 16;
    const int size = ideal.Size;
    // On a whole-pixel grid every walk of this direction computes the same
    // sums on its own pixels: its crossing follows from those pixels alone,
    // and a clean image has only a few kinds (dark to light, light to dark).
    // Some kinds are remembered (CrossingMemo).
    const bool remember = sampling == GradeSampling::Fast && WholePixelGrid(grid);
    CrossingMemo<Reflectance::Band, std::string> bandCrossings;
    Reflectance::Band band;
    // On such a grid each walk's box of pixels is the first walk's moved by
    // whole pixels (the steps), so it is found by integers alone; where it
    // is at most 8 pixels wide its rows are compared as words in place.
    const QPointF stepJ = columns ? grid.RowStep : grid.ColumnStep;
    const QPointF stepK = columns ? grid.ColumnStep : grid.RowStep;
    const int jx = int(stepJ.x()), jy = int(stepJ.y()), kx = int(stepK.x()), ky = int(stepK.y());
    const Reflectance::Box box0 = Reflectance::WalkBox(grid.Centre(0, 0), grid.Centre(columns ? 0 : 1, columns ? 1 : 0));
    // Where the walk's box lies within the two modules' aperture boxes and
    // both hold pixels of one value, its pixels follow from those two
    // values: the crossing is remembered by them.
    bool byValues = remember && uniform.Values;
    if (byValues) {
        const Reflectance::Box &ap = uniform.Aperture;
        auto inBox = [&](int x, int y, int left, int top) {
            return x >= left + ap.Left && x < left + ap.Left + ap.Width && y >= top + ap.Top
                   && y < top + ap.Top + ap.Height;
        };
        for (int y = box0.Top; byValues && y < box0.Top + box0.Height; ++y)
            for (int x = box0.Left; byValues && x < box0.Left + box0.Width; ++x)
                byValues = inBox(x, y, uniform.OriginX, uniform.OriginY)
                           || inBox(x, y, uniform.OriginX + kx, uniform.OriginY + ky);
    }
    CrossingMemo<int, int> valueCrossings;
    CrossingMemo<Reflectance::Packed, std::string> packedCrossings;
    Reflectance::Packed packed;
    std::vector<double> ks;
    std::vector<double> places;
    ks.reserve(size_t(std::max(0, size - 1)));
    places.reserve(size_t(std::max(0, size - 1)));
    // Which pairs of modules either side of edge k (1 to size - 1) at place
    // j along it differ in the ideal: 1 at differs[(k - 1) * size + j], the
    // rest 0, with a word's room past the end. The walks then go through
    // the ones only, eight places a word.
    std::vector<std::uint8_t> differs(size_t(std::max(0, size - 1)) * size_t(size) + 8, 0);
    const std::uint8_t *dark = ideal.Dark.data();
    if (columns) {
        for (int j = 0; j < size; ++j) {
            const std::uint8_t *row = dark + size_t(j) * size_t(size);
            for (int k = 1; k < size; ++k)
                differs[size_t(k - 1) * size_t(size) + size_t(j)] = (row[k - 1] != 0) != (row[k] != 0) ? 1 : 0;
        }
    } else {
        for (int k = 1; k < size; ++k) {
            const std::uint8_t *above = dark + size_t(k - 1) * size_t(size);
            const std::uint8_t *below = above + size;
            std::uint8_t *edge = differs.data() + size_t(k - 1) * size_t(size);
            for (int j = 0; j < size; ++j)
                edge[j] = (above[j] != 0) != (below[j] != 0) ? 1 : 0;
        }
    }
    // The two modules either side of edge k at place j in the aperture
    // pass's values: k steps across the edges, j along one.
    const size_t valueJ = columns ? size_t(uniform.Side) : 1;
    const size_t valueK = columns ? 1 : size_t(uniform.Side);
    // Walks between modules of uniform values are of few kinds (dark to
    // light, light to dark), in no order a branch could foresee: each kind's
    // crossing is looked up in a small table, by the two values' places in
    // the order they were first met (up to kTabled values).
    constexpr int kTabled = 16;
    std::array<std::uint8_t, 256> valuePlace;
    valuePlace.fill(0xFF);
    int placed = 0;
    std::array<double, kTabled * kTabled> tabled;
    tabled.fill(std::numeric_limits<double>::quiet_NaN());
    auto placeOf = [&](int value) {
        std::uint8_t &place = valuePlace[size_t(value)];
        if (place == 0xFF && placed < kTabled)
            place = std::uint8_t(placed++);
        return int(place);
    };
    // The walk between the modules either side of edge k at place j:
    // where its crossing is not known by the two modules' values.
    auto walkCrossing = [&](int j, int k) {
        const int r0 = columns ? j : k - 1;
        const int c0 = columns ? k - 1 : j;
        const int r1 = columns ? j : k;
        const int c1 = columns ? k : j;
        if (remember
            && reflectance.PackBox(box0.Left + j * jx + (k - 1) * kx, box0.Top + j * jy + (k - 1) * ky,
                                   box0.Width, box0.Height, packed)) {
            const size_t rows = size_t(box0.Height);
            auto same = [&](const Reflectance::Packed &kind) {
                for (size_t y = 0; y < rows; ++y)
                    if (kind[y] != packed[y])
                        return false;
                return true;
            };
            return packedCrossings.Find(
                packed, same,
                [&] { return std::string(reinterpret_cast<const char *>(packed.data()), rows * sizeof packed[0]); },
                [&] {
                    return reflectance.Crossing(grid.Centre(r0, c0), grid.Centre(r1, c1), threshold, kSteps,
                                                sampling);
                });
        }
        const QPointF a = grid.Centre(r0, c0);
        const QPointF b = grid.Centre(r1, c1);
        if (remember && reflectance.WalkPixels(a, b, band))
            return bandCrossings.Find(
                band, [&](const Reflectance::Band &kind) { return kind == band; }, [&] { return band.Text(); },
                [&] { return reflectance.Crossing(a, b, threshold, kSteps, sampling); });
        return reflectance.Crossing(a, b, threshold, kSteps, sampling);
    };
    // A walk between modules of the uniform values `key` stands for, the
    // first of its kind in the last two.
    auto valuesCrossing = [&](int key, int j, int k) {
        const int r0 = columns ? j : k - 1;
        const int c0 = columns ? k - 1 : j;
        const int r1 = columns ? j : k;
        const int c1 = columns ? k : j;
        return valueCrossings.Find(
            key, [&](int kind) { return kind == key; }, [&] { return key; },
            [&] {
                return reflectance.Crossing(grid.Centre(r0, c0), grid.Centre(r1, c1), threshold, kSteps, sampling);
            });
    };
    for (int k = 1; k < size; ++k) {
        double sum = 0;
        int count = 0;
        const std::uint8_t *edge = differs.data() + size_t(k - 1) * size_t(size);
        const std::int16_t *valueBefore =
            byValues ? uniform.Values->data() + size_t(uniform.Quiet) * size_t(uniform.Side) + size_t(uniform.Quiet)
                           + size_t(k - 1) * valueK
                     : nullptr;
        std::uint64_t word = 0;
        for (int base = 0;;) {
            // The next place, in increasing j, where the two modules differ.
            while (!word && base < size) {
                std::memcpy(&word, edge + base, sizeof word);
                if (size - base < 8)
                    word &= (std::uint64_t(1) << (8 * (size - base))) - 1;
                base += 8;
            }
            if (!word)
                break;
            const int j = base - 8 + __builtin_ctzll(word) / 8;
            word &= word - 1;
            if (byValues) {
                const std::int16_t *value = valueBefore + size_t(j) * valueJ;
                const int from = value[0];
                const int to = value[valueK];
                if (from >= 0 && to >= 0) {
                    const int fromPlace = placeOf(from);
                    const int toPlace = placeOf(to);
                    double crossing;
                    if (fromPlace < kTabled && toPlace < kTabled) {
                        double &known = tabled[size_t(fromPlace * kTabled + toPlace)];
                        if (std::isnan(known))
                            known = valuesCrossing(from * 256 + to, j, k);
                        crossing = known;
                    } else {
                        crossing = valuesCrossing(from * 256 + to, j, k);
                    }
                    if (crossing >= 0) {
                        sum += crossing;
                        ++count;
                    }
                    continue;
                }
            }
            const double crossing = walkCrossing(j, k);
            if (crossing >= 0) {
                sum += crossing;
                ++count;
            }
        }
        if (count) {
            ks.push_back(k);
            places.push_back(k - 0.5 + sum / count);
        }
    }
    AxisFit fit;
    const size_t n = ks.size();
    if (n < 2)
        return fit;
    double mk = 0, mp = 0;
    for (size_t i = 0; i < n; ++i) {
        mk += ks[i];
        mp += places[i];
    }
    mk /= double(n);
    mp /= double(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (ks[i] - mk) * (places[i] - mp);
        sxx += (ks[i] - mk) * (ks[i] - mk);
    }
    fit.Pitch = sxx > 0 ? sxy / sxx : 1;
    for (size_t i = 0; i < n; ++i)
        fit.Deviation = std::max(fit.Deviation, std::abs(places[i] - (mp + fit.Pitch * (ks[i] - mk))));
    double narrowest = 0, widest = 0;
    bool any = false;
    for (size_t i = 1; i < n; ++i)
        if (ks[i] == ks[i - 1] + 1) {
            const double width = places[i] - places[i - 1];
            narrowest = any ? std::min(narrowest, width) : width;
            widest = any ? std::max(widest, width) : width;
            any = true;
        }
    fit.WidthSpread = any ? widest - narrowest : 0;
    return fit;
}

/// Which finder pattern a finder or separator module belongs to: 0 top
/// left, 1 top right, 2 bottom left.
int FinderOf(int row, int column, int size)
{
    if (row < 9 && column < 9)
        return 0;
    return row < 9 ? 1 : (column < 9 ? 2 : 0);
}

/// Modules of the format information's copies, bit order aside: QR Code
/// has two, Micro QR one.
std::vector<std::vector<std::pair<int, int>>> FormatCopies(const SymbolLayout &layout)
{
    const int size = layout.Size;
    std::vector<std::vector<std::pair<int, int>>> copies;
    if (layout.Symbology == Symbology::MicroQr) {
        std::vector<std::pair<int, int>> copy;
        for (int i = 1; i <= 8; ++i)
            copy.push_back({8, i});
        for (int i = 1; i <= 7; ++i)
            copy.push_back({i, 8});
        copies.push_back(copy);
        return copies;
    }
    std::vector<std::pair<int, int>> first;
    std::vector<std::pair<int, int>> second;
    for (int i = 0; i <= 8; ++i)
        if (i != 6) {
            first.push_back({8, i});
            if (i != 8)
                first.push_back({i, 8});
        }
    for (int i = 0; i < 8; ++i)
        second.push_back({8, size - 1 - i});
    for (int i = 0; i < 7; ++i)
        second.push_back({size - 1 - i, 8});
    copies.push_back(first);
    copies.push_back(second);
    return copies;
}

std::vector<std::vector<std::pair<int, int>>> VersionCopies(const SymbolLayout &layout)
{
    std::vector<std::vector<std::pair<int, int>>> copies;
    if (layout.Symbology != Symbology::QrCode || layout.Version < 7)
        return copies;
    std::vector<std::pair<int, int>> upper;
    std::vector<std::pair<int, int>> lower;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            upper.push_back({i, layout.Size - 11 + j});
            lower.push_back({layout.Size - 11 + j, i});
        }
    copies.push_back(upper);
    copies.push_back(lower);
    return copies;
}

} // namespace

// ============================================================ public

double ModuleGrid::ModulePixels() const
{
    return std::hypot(ColumnStep.x(), ColumnStep.y());
}

ModuleGrid ModuleGrid::Shifted(double left, double top) const
{
    ModuleGrid shifted = *this;
    shifted.Origin += QPointF(left, top);
    return shifted;
}

ModuleGrid GridOfRaster(int modules, QSize rasterSize, double modulePixels, int rotation, QPointF offset)
{
    // In the raster before turning, the symbol's top-left module starts
    // (W / m - modules) / 2 modules in: zint draws whole modules, scaled by
    // nearest pixel, so the raster is the module count times the module
    // width, rounded down.
    const bool sideways = rotation == 90 || rotation == 270;
    const double width = sideways ? rasterSize.height() : rasterSize.width();
    const double height = sideways ? rasterSize.width() : rasterSize.height();
    const double left = std::round((width / modulePixels - modules) / 2) * modulePixels;
    const double top = std::round((height / modulePixels - modules) / 2) * modulePixels;
    // Module (0, 0)'s centre and the steps before turning...
    const QPointF centre(left + modulePixels / 2, top + modulePixels / 2);
    const QPointF across(modulePixels, 0);
    const QPointF down(0, modulePixels);
    // ...and after: zint turns the pixels clockwise, so a point (x, y) of
    // the W x H raster lands at (H - y, x) for 90, (W - x, H - y) for 180 and
    // (y, W - x) for 270.
    auto turn = [&](QPointF p, bool vector) {
        const double w = vector ? 0 : width;
        const double h = vector ? 0 : height;
        switch (rotation) {
        case 90: return QPointF(h - p.y(), p.x());
        case 180: return QPointF(w - p.x(), h - p.y());
        case 270: return QPointF(p.y(), w - p.x());
        default: return p;
        }
    };
    ModuleGrid grid;
    grid.Origin = turn(centre, false) + offset;
    grid.ColumnStep = turn(across, true);
    grid.RowStep = turn(down, true);
    return grid;
}

int PrintGrade::QualityGrade() const
{
    int lowest = 4;
    for (int p = 0; p < kGradeParameterCount; ++p)
        if (GradeParameter(p) != GradeParameter::Decode)
            lowest = std::min(lowest, Parameters[size_t(p)].Grade);
    return lowest;
}

PrintGrade MeasurePrintGrade(const QImage &grey, int outside, const ModuleMatrix &ideal, const SymbolLayout &layout,
                             const ModuleGrid &grid, GradeSampling sampling)
{
    PrintGrade grade;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8 || ideal.IsNull() || ideal.Size != layout.Size)
        return grade;
    const int size = ideal.Size;
    const double modulePixels = grid.ModulePixels();
    Reflectance reflectance(grey, outside, modulePixels, sampling);

    Samples samples;
    samples.Size = size;
    samples.Quiet = layout.Symbology == Symbology::MicroQr ? 2 : 4;
    const int quiet = samples.Quiet;
    samples.R.resize(size_t(size + 2 * quiet) * size_t(size + 2 * quiet));
    double rmin = 1, rmax = 0;
    double darkSum = 0, lightSum = 0;
    int darkCount = 0, lightCount = 0;
    // On a grid of whole-pixel steps every centre lies at the same fraction
    // of its pixel, and its pixel follows by integers.
    const bool whole = sampling == GradeSampling::Fast && WholePixelGrid(grid);
    const QPointF corner = grid.Centre(-quiet, -quiet);
    const int cornerX = int(std::floor(corner.x()));
    const int cornerY = int(std::floor(corner.y()));
    const int fractionX = std::clamp(int((corner.x() - cornerX) * kSubpixel), 0, kSubpixel - 1);
    const int fractionY = std::clamp(int((corner.y() - cornerY) * kSubpixel), 0, kSubpixel - 1);
    const int columnX = int(grid.ColumnStep.x()), columnY = int(grid.ColumnStep.y());
    const int rowX = int(grid.RowStep.x()), rowY = int(grid.RowStep.y());
    std::vector<std::int16_t> uniformValues;
    if (whole)
        uniformValues.resize(samples.R.size());
    const int side = size + 2 * quiet;
    for (int row = -quiet, at = 0; row < size + quiet; ++row) {
        // On a whole-pixel grid the centre's pixel steps by whole pixels.
        int ix = cornerX + (row + quiet) * rowX;
        int iy = cornerY + (row + quiet) * rowY;
        if (whole && columnY == 0) {
            reflectance.ApertureRow(ix, iy, columnX, fractionX, fractionY, side, samples.R.data() + at,
                                    uniformValues.data() + at);
            at += side;
            continue;
        }
        for (int column = -quiet; column < size + quiet; ++column, ++at) {
            if (whole) {
                int uniform = -1;
                samples.R[size_t(at)] = reflectance.Aperture(ix, iy, fractionX, fractionY, &uniform);
                uniformValues[size_t(at)] = std::int16_t(uniform);
                ix += columnX;
                iy += columnY;
            } else {
                samples.R[size_t(at)] = reflectance.Aperture(grid.Centre(row, column));
            }
        }
    }
    // The symbol's own modules set the contrast and the threshold: a page
    // around a symbol of no contrast must not lend it one.
    for (int row = 0; row < size; ++row) {
        const double *r = samples.R.data() + size_t(row + quiet) * size_t(side) + size_t(quiet);
        const std::uint8_t *dark = ideal.Dark.data() + size_t(row) * size_t(size);
        for (int column = 0; column < size; ++column) {
            // Without a branch on the module's colour (a symbol's are as good
            // as random to a branch predictor): a reflectance times 1 or 0,
            // and adding 0 leaves a sum of reflectances as it is.
            const int isDark = dark[column] != 0 ? 1 : 0;
            rmin = std::min(rmin, r[column]);
            rmax = std::max(rmax, r[column]);
            darkSum += r[column] * double(isDark);
            lightSum += r[column] * double(1 - isDark);
            darkCount += isDark;
            lightCount += 1 - isDark;
        }
    }
    grade.Measured = true;
    grade.Rmin = rmin;
    grade.Rmax = rmax;
    const double contrast = rmax - rmin;
    const double threshold = (rmax + rmin) / 2;
    // ISO/IEC 15415 grades a symbol of either polarity; which one this is
    // follows from the modules meant to be dark.
    grade.Reversed = darkCount && lightCount && darkSum / darkCount > lightSum / lightCount;
    grade[GradeParameter::SymbolContrast] = {GradeAtLeast(contrast, kSymbolContrastGrades), contrast};

    // Per module: on the right side of the threshold (the side of the
    // modules meant to be dark, or of the light ones where reversed; the
    // quiet zone is meant light), and by how much (modulation
    // 2 |R - GT| / SC); one on the wrong side has none, the reflectance
    // margin's rule.
    // Each module's grade once, the quiet zone's included (fixed pattern
    // damage asks again for the finders, timing, format information and
    // quiet zone).
    std::vector<std::uint8_t> sampleGrades(samples.R.size());
    std::vector<std::uint8_t> sampleWrong(samples.R.size());
    // A module whose aperture saw pixels of one value has that value's
    // reflectance: its verdict is worked out once per value and intent.
    auto verdict = [&](double r, bool meant) {
        const bool wrong = (r < threshold) != meant;
        const int grade = contrast <= 0 || wrong
                              ? 0
                              : GradeAtLeast(2 * std::abs(r - threshold) / contrast, kModulationGrades);
        return std::int16_t((wrong ? 0x100 : 0) | grade);
    };
    std::array<std::int16_t, 512> verdicts;
    verdicts.fill(-1);
    for (int row = -quiet, at = 0; row < size + quiet; ++row) {
        const bool rowInSymbol = row >= 0 && row < size;
        const std::uint8_t *dark = rowInSymbol ? ideal.Dark.data() + size_t(row) * size_t(size) : nullptr;
        for (int column = -quiet; column < size + quiet; ++column, ++at) {
            const double r = samples.R[size_t(at)];
            const bool inSymbol = rowInSymbol && unsigned(column) < unsigned(size);
            const bool meant = (inSymbol && dark[column] != 0) != grade.Reversed;
            const int value = whole ? uniformValues[size_t(at)] : -1;
            std::int16_t both;
            if (value >= 0) {
                std::int16_t &known = verdicts[size_t(value) * 2 + (meant ? 1 : 0)];
                if (known < 0)
                    known = verdict(r, meant);
                both = known;
            } else {
                both = verdict(r, meant);
            }
            sampleWrong[size_t(at)] = std::uint8_t(both >> 8);
            sampleGrades[size_t(at)] = std::uint8_t(both & 0xFF);
        }
    }
    auto sampleAt = [&](int row, int column) { return size_t(row + quiet) * size_t(side) + size_t(column + quiet); };

    // Unused error correction counts the codewords with a module on the
    // wrong side; the modulation after 15415's codeword rule counts, at each
    // grade level, the codewords with a module below it as errors, and the
    // level holds as far as the error correction left then allows. One pass
    // for all five: a module's level is 0 on the wrong side, else 1 + its
    // grade, and budget i counts the codewords with a module at or below i.
    std::vector<std::uint8_t> levels(size_t(size) * size_t(size));
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const size_t at = sampleAt(row, column);
            levels[size_t(row) * size_t(size) + size_t(column)] =
                std::uint8_t(sampleWrong[at] ? 0 : 1 + sampleGrades[at]);
        }
    std::vector<ErrorBudget> budgets = CountErrorsAtLevels(layout, levels, 5);
    grade.Budget = std::move(budgets[0]);
    const double unused = grade.Budget.Correctable ? grade.Budget.Unused : 0;
    grade[GradeParameter::UnusedErrorCorrection] = {GradeAtLeast(unused, kUnusedCorrectionGrades), unused};
    int modulation = 0;
    for (int level = 1; level <= 4; ++level) {
        const ErrorBudget &budget = budgets[size_t(level)];
        const double left = budget.Correctable ? budget.Unused : 0;
        modulation = std::max(modulation, std::min(level, GradeAtLeast(left, kUnusedCorrectionGrades)));
    }
    // The least margin of a data module, 2 |R - GT| / SC, none for one on
    // the wrong side: the margin grows with |R - GT|, so it is the nearest
    // module's, worked out once.
    double nearest = std::numeric_limits<double>::infinity();
    bool none = false;
    for (int row = 0; row < size; ++row) {
        const int *codeword = layout.Codeword.data() + size_t(row) * size_t(size);
        for (int column = 0; column < size; ++column)
            if (codeword[column] >= 0) {
                const size_t at = sampleAt(row, column);
                const bool counts = contrast > 0 && !sampleWrong[at];
                none = none || !counts;
                nearest = std::min(nearest, counts ? std::abs(samples.R[at] - threshold)
                                                   : std::numeric_limits<double>::infinity());
            }
    }
    const double lowestMargin =
        none ? 0.0 : std::isinf(nearest) ? 1.0 : std::min(1.0, 2 * nearest / contrast);
    grade[GradeParameter::Modulation] = {modulation, lowestMargin};

    // Fixed pattern damage: a module is damaged on the wrong side of the
    // threshold or with less modulation than grade D asks.
    auto damaged = [&](int row, int column) {
        const size_t at = sampleAt(row, column);
        return sampleWrong[at] || sampleGrades[at] == 0;
    };
    int finderErrors[3] = {0, 0, 0};
    int timingErrors = 0;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            const ModuleRole role = layout.RoleAt(row, column);
            if ((role == ModuleRole::Finder || role == ModuleRole::Separator) && damaged(row, column))
                ++finderErrors[FinderOf(row, column, size)];
            else if (role == ModuleRole::Timing && damaged(row, column))
                ++timingErrors;
        }
    int quietErrors = 0, quietModules = 0;
    for (int row = -quiet; row < size + quiet; ++row) {
        // Within the symbol's rows only the bands either side are quiet zone.
        const bool band = row < 0 || row >= size;
        for (int column = -quiet; column < size + quiet; column = band || column != -1 ? column + 1 : size) {
            ++quietModules;
            quietErrors += damaged(row, column) ? 1 : 0;
        }
    }
    auto bestCopy = [&](const std::vector<std::vector<std::pair<int, int>>> &copies) {
        int best = 0;
        for (const auto &copy : copies) {
            int errors = 0;
            for (const auto &[row, column] : copy)
                errors += damaged(row, column) ? 1 : 0;
            best = std::max(best, GradeByModulesInError(errors));
        }
        return best;
    };
    struct Segment {
        FixedPattern Pattern;
        int Grade;
    };
    const std::vector<std::vector<std::pair<int, int>>> versionCopies = VersionCopies(layout);
    const Segment segments[] = {
        {FixedPattern::QuietZone, GradeQuietZone(double(quietErrors) / std::max(1, quietModules))},
        {FixedPattern::Finder,
         GradeByModulesInError(*std::max_element(std::begin(finderErrors), std::end(finderErrors)))},
        {FixedPattern::Timing, GradeByModulesInError(timingErrors)},
        {FixedPattern::FormatInformation, bestCopy(FormatCopies(layout))},
        {FixedPattern::VersionInformation, versionCopies.empty() ? 4 : bestCopy(versionCopies)},
    };
    int fixed = 4;
    for (const Segment &segment : segments)
        if (segment.Grade < fixed) {
            fixed = segment.Grade;
            grade.WorstPattern = segment.Pattern;
        }
    grade[GradeParameter::FixedPatternDamage] = {fixed, double(4 - fixed)};

    // Axial and grid non-uniformity from where the module edges really are.
    UniformModules uniform;
    if (whole) {
        uniform.Values = &uniformValues;
        uniform.Quiet = quiet;
        uniform.Side = side;
        uniform.OriginX = cornerX + quiet * (columnX + rowX);
        uniform.OriginY = cornerY + quiet * (columnY + rowY);
        uniform.Aperture = reflectance.ApertureBox(fractionX, fractionY);
    }
    const AxisFit across = FitEdges(reflectance, ideal, grid, threshold, true, sampling, uniform);
    const AxisFit down = FitEdges(reflectance, ideal, grid, threshold, false, sampling, uniform);
    const double axial = std::abs(across.Pitch - down.Pitch) / ((across.Pitch + down.Pitch) / 2);
    // ISO's grid non-uniformity, the edges' largest deviation from a regular
    // grid, stays small when modules alternate 1 and 2 pixels (at 1.5
    // pixels a module, 0.24 of a module, grade A), yet resampled by a camera
    // such modules are two thirds and four thirds wide and phone-like copies
    // fail. So the spread of the module widths counts as well: 0.67 there
    // (grade D), 0.45 at 2.2 pixels (B), none at whole pixels.
    const double gridDeviation = std::max(std::hypot(across.Deviation, down.Deviation),
                                          std::max(across.WidthSpread, down.WidthSpread));
    grade[GradeParameter::AxialNonUniformity] = {GradeAtMost(axial, kAxialGrades), axial};
    grade[GradeParameter::GridNonUniformity] = {GradeAtMost(gridDeviation, kGridGrades), gridDeviation};

    SetDecoded(grade, true);
    return grade;
}

void SetDecoded(PrintGrade &grade, bool decoded)
{
    grade[GradeParameter::Decode] = {decoded ? 4 : 0, decoded ? 1.0 : 0.0};
    grade.Overall = 4;
    grade.Weakest = GradeParameter::Decode;
    for (int p = 0; p < kGradeParameterCount; ++p)
        if (grade.Parameters[size_t(p)].Grade < grade.Overall) {
            grade.Overall = grade.Parameters[size_t(p)].Grade;
            grade.Weakest = GradeParameter(p);
        }
}

char GradeLetter(int grade)
{
    static constexpr char kLetters[] = "FDCBA";
    return kLetters[std::clamp(grade, 0, 4)];
}

QString GradeText(int grade)
{
    return QStringLiteral("%1 (%2)").arg(QChar::fromLatin1(GradeLetter(grade))).arg(QString::number(grade, 'f', 1));
}

QString ParameterName(GradeParameter parameter)
{
    static const char *const kNames[kGradeParameterCount] = {
        "decode", "symbol contrast", "modulation", "fixed pattern damage", "axial non-uniformity",
        "grid non-uniformity", "unused error correction",
    };
    return QString::fromLatin1(kNames[int(parameter)]);
}

QString ParameterValueText(const PrintGrade &grade, GradeParameter parameter)
{
    const ParameterGrade &p = grade[parameter];
    switch (parameter) {
    case GradeParameter::Decode:
        return p.Value > 0 ? QStringLiteral("read") : QStringLiteral("not read");
    case GradeParameter::SymbolContrast:
    case GradeParameter::UnusedErrorCorrection:
        return QStringLiteral("%1 %").arg(std::lround(p.Value * 100));
    case GradeParameter::FixedPatternDamage: {
        static const char *const kPatterns[] = {"none", "quiet zone", "finder pattern", "timing pattern",
                                                "format information", "version information"};
        return QString::fromLatin1(kPatterns[int(grade.WorstPattern)]);
    }
    default:
        return QString::number(p.Value, 'f', 2);
    }
}

QString GradeTable(const PrintGrade &grade)
{
    QString table;
    table.reserve(kGradeParameterCount * 48 + 16);
    for (int p = 0; p < kGradeParameterCount; ++p) {
        const GradeParameter parameter = GradeParameter(p);
        table += ParameterName(parameter).leftJustified(24);
        table += QLatin1Char(' ');
        table += ParameterValueText(grade, parameter).leftJustified(20);
        table += QLatin1Char(' ');
        table += QChar::fromLatin1(GradeLetter(grade[parameter].Grade));
        table += QLatin1Char('\n');
    }
    table += QStringLiteral("grade: ") + GradeText(grade.Overall) + QLatin1Char('\n');
    return table;
}
