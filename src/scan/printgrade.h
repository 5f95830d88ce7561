#pragma once

#include "generation/errorbudget.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <array>

// A print-quality grade of a symbol image after ISO/IEC 15415 (2D matrix
// symbols) and the symbol quality clause of ISO/IEC 18004, measured on the
// image's own pixels at module centres the program knows exactly (zint's
// matrix and the raster's geometry), so no detection step can fail.
//
// Reflectance: the 8-bit luma a phone decoder thresholds, 0.299 R' + 0.587 G'
// + 0.114 B' of the gamma-encoded sRGB values, over 255: white paper 100 %,
// black 0 %. (Not CIE Y: a decoder sees encoded values, and a colour pair at
// 1.5:1 WCAG contrast then has a symbol contrast of about 18 %, as a camera
// would see it.)
//
// Aperture: each module's reflectance is the mean over a circle of 0.8 of the
// module's width at its centre (the synthetic aperture GS1's applications ask
// for), each pixel weighted by the share of it the circle covers.
//
// Pure functions on values: safe on any thread.

/// Where the modules lie in an image: module (row, column) of the unrotated
/// symbol has its centre at Origin + column * ColumnStep + row * RowStep, in
/// pixels where pixel (x, y) covers [x, x + 1) x [y, y + 1). Rows and columns
/// outside 0 .. Size - 1 are the quiet zone's modules.
struct ModuleGrid {
    QPointF Origin;
    QPointF ColumnStep{1, 0};
    QPointF RowStep{0, 1};

    QPointF Centre(double row, double column) const { return Origin + column * ColumnStep + row * RowStep; }
    /// The module's width in pixels.
    double ModulePixels() const;
    /// The same grid in an image with `left` pixels added on the left and `top` on the top.
    ModuleGrid Shifted(double left, double top) const;
};

/// The grid of a zint raster of a `modules`-wide QR Code or Micro QR drawn
/// `modulePixels` wide (zint's scale times 2, at least 1) and turned
/// `rotation` degrees clockwise (0, 90, 180, 270), its size `rasterSize`
/// (after turning), set `offset` pixels into a larger image. Quiet zones,
/// whitespace and border bars are symmetric about the symbol, so the symbol
/// lies in the raster's middle.
ModuleGrid GridOfRaster(int modules, QSize rasterSize, double modulePixels, int rotation, QPointF offset);

/// The graded parameters, in the order of the table.
enum class GradeParameter {
    Decode,
    SymbolContrast,
    Modulation,         ///< modulation and reflectance margin: a module on the wrong side of the
                        ///< threshold has none
    FixedPatternDamage, ///< finder patterns, separators, timing, format and version information,
                        ///< the quiet zone
    AxialNonUniformity,
    GridNonUniformity,  ///< the edges' largest deviation from a regular grid, or the spread of
                        ///< module widths where larger (modules drawn unevenly)
    UnusedErrorCorrection,
};
inline constexpr int kGradeParameterCount = 7;

/// A parameter's grade, 4 (A) to 0 (F), and its measured value (a fraction:
/// 0.42 for 42 %; for Decode 1 read, 0 not).
struct ParameterGrade {
    int Grade = 0;
    double Value = 0;
};

/// The fixed pattern that fared worst.
enum class FixedPattern { None, QuietZone, Finder, Timing, FormatInformation, VersionInformation };

/// Grade thresholds of ISO/IEC 15415 (and 18004 for the fixed patterns),
/// lowest value for A, B, C and D: a value below the last is F.
inline constexpr double kSymbolContrastGrades[4] = {0.70, 0.55, 0.40, 0.20};
inline constexpr double kModulationGrades[4] = {0.50, 0.40, 0.30, 0.20};
inline constexpr double kUnusedCorrectionGrades[4] = {0.62, 0.50, 0.37, 0.25};
/// Highest value for A, B, C and D: a value above the last is F.
inline constexpr double kAxialGrades[4] = {0.06, 0.08, 0.10, 0.12};
inline constexpr double kGridGrades[4] = {0.38, 0.50, 0.63, 0.75};

struct PrintGrade {
    bool Measured = false; ///< false: nothing could be measured (no matrix, no image)
    std::array<ParameterGrade, kGradeParameterCount> Parameters{};
    int Overall = 0;       ///< the lowest grade of all parameters
    GradeParameter Weakest = GradeParameter::Decode; ///< the first parameter with the lowest grade
    bool Reversed = false; ///< light modules on a dark ground
    double Rmin = 0;       ///< darkest and lightest module reflectance, 0 to 1
    double Rmax = 0;
    FixedPattern WorstPattern = FixedPattern::None;
    ErrorBudget Budget;    ///< wrong codewords per block, as measured

    const ParameterGrade &operator[](GradeParameter p) const { return Parameters[size_t(p)]; }
    ParameterGrade &operator[](GradeParameter p) { return Parameters[size_t(p)]; }
    /// The lowest grade of the measured parameters, decode left out.
    int QualityGrade() const;
};

/// How MeasurePrintGrade walks the module edges. Both give the same grade,
/// to the last bit of every value: Fast skips the samples of a walk that
/// only blend pixels of one value (they cannot be the crossing), General
/// works out every sample. General is there to hold Fast to it.
enum class GradeSampling { Fast, General };

/// Measures every parameter but Decode (left at grade 4 until SetDecoded)
/// on `grey` (Format_Grayscale8, luma as above); pixels beyond the image read
/// `outside` (the page). `ideal` and `layout` must be of the same size.
/// Quiet zone: 4 modules for QR Code, 2 for Micro QR, as ISO/IEC 18004 asks.
/// Cost: one aperture sample per module and quiet-zone module, and a short
/// walk along each module edge.
PrintGrade MeasurePrintGrade(const QImage &grey, int outside, const ModuleMatrix &ideal, const SymbolLayout &layout,
                             const ModuleGrid &grid, GradeSampling sampling = GradeSampling::Fast);

/// Sets the Decode parameter (4 read exactly, 0 not) and the overall grade.
void SetDecoded(PrintGrade &grade, bool decoded);

/// 'A' to 'D' for 4 to 1, 'F' for 0.
char GradeLetter(int grade);
/// "A (4.0)".
QString GradeText(int grade);
/// A parameter's name: "symbol contrast".
QString ParameterName(GradeParameter parameter);
/// A parameter's measured value for people: "18 %", "0.04", "read".
QString ParameterValueText(const PrintGrade &grade, GradeParameter parameter);
/// The whole table, one line a parameter ("symbol contrast    82 %    A"),
/// then "grade: A (4.0)"; lines end in '\n'.
QString GradeTable(const PrintGrade &grade);
