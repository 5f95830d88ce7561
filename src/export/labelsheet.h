#pragma once

#include "generation/generationsettings.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <optional>

// Label sheets: the geometry of a sheet of labels, the presets of common
// sheets, and where each label and what it holds go on the pages. All sizes
// are millimetres, from the page's top-left corner, y down.

/// One sheet of labels: `Columns` x `Rows` labels of `LabelMm`, the first's
/// top-left corner at (LeftMm, TopMm), each next one `PitchXMm` to the right
/// or `PitchYMm` down (the pitch is label plus gap).
struct SheetGeometry {
    QSizeF PageMm;
    double TopMm = 0.0;
    double LeftMm = 0.0;
    QSizeF LabelMm;
    double PitchXMm = 0.0;
    double PitchYMm = 0.0;
    int Columns = 0;
    int Rows = 0;

    int LabelsPerPage() const { return Columns * Rows; }
    /// The label at `row`, `column` (from 0) without any printer offset.
    QRectF LabelRect(int row, int column) const
    {
        return QRectF(LeftMm + column * PitchXMm, TopMm + row * PitchYMm, LabelMm.width(), LabelMm.height());
    }
    /// Why the sheet cannot be used, empty when it can: sizes finite and
    /// positive, at least one label, a pitch no smaller than the label, and
    /// every label on the page.
    QString Problem() const;
};

/// A sheet sold ready-made, by its maker's product code.
struct SheetPreset {
    const char *Name;        ///< the code, as the command line takes it (any case)
    const char *Description; ///< "A4, 21 labels 63.5 x 38.1 mm (3 x 7)"
    SheetGeometry Geometry;
};

extern const SheetPreset kSheetPresets[];
extern const std::size_t kSheetPresetCount;

/// The preset named `name` (any case), or null.
const SheetPreset *SheetPresetNamed(const QString &name);
/// Every preset's name joined by '|', in table order.
QString SheetPresetNames();

/// A4 and US Letter, in millimetres.
inline constexpr double kA4WidthMm = 210.0, kA4HeightMm = 297.0;
inline constexpr double kLetterWidthMm = 215.9, kLetterHeightMm = 279.4;

/// The order the labels fill a page: along each row then down (Across), or
/// down each column then across (Down).
enum class LabelOrder { Across, Down };

/// The room kept free inside each label's edges, in millimetres: label
/// sheets are die-cut with rounded corners, and printers drift by about
/// this much.
inline constexpr double kLabelPaddingMm = 1.5;
/// The space between the symbol and its caption, in millimetres.
inline constexpr double kCaptionGapMm = 0.5;
/// A caption's line is its size times this.
inline constexpr double kCaptionLineFactor = 1.2;
/// The smallest size a caption is shrunk to, in points; below it the
/// caption is clipped at the padding's edges.
inline constexpr double kCaptionMinimumPt = 4.0;
inline constexpr double kCaptionDefaultPt = 8.0;

/// Everything a sheet's layout is asked for.
struct LabelSheetOptions {
    SheetGeometry Sheet;
    /// The first label used on the first page, from 1, in `Order` (for a
    /// part-used sheet); later pages start at label 1.
    int StartLabel = 1;
    /// Moves everything printed, for a printer that prints off its mark: x
    /// to the right, y down.
    QPointF OffsetMm;
    LabelOrder Order = LabelOrder::Across;
    /// A hairline round each label, to check the alignment on plain paper.
    bool Border = false;
    /// Short lines in the page's margins on the line of each label edge.
    bool CropMarks = false;
    /// True: a symbol larger than its room is scaled down to fit it; false:
    /// such a label is refused.
    bool FitToLabel = false;
    double CaptionPt = kCaptionDefaultPt;
    /// The TrueType font file of the captions; empty: DefaultCaptionFont().
    QString CaptionFont;
    ColourModel Colours = ColourModel::Rgb;
};

/// Where the `index`-th label written (from 0) goes: its page (from 0), row
/// and column, and its rectangle with the offset applied.
struct LabelSlot {
    int Page = 0;
    int Row = 0;
    int Column = 0;
    QRectF RectMm;
};
LabelSlot SlotOf(const LabelSheetOptions &options, long long index);

/// The pages `count` labels take.
int PagesFor(const LabelSheetOptions &options, long long count);

/// Where a label's picture and caption go inside `labelMm`:
/// - the room is the label less kLabelPaddingMm on every side;
/// - with a caption the block is the picture, kCaptionGapMm, and one line of
///   `captionPt` x kCaptionLineFactor; without one, the picture alone;
/// - the block is centred in the room, the picture and the caption centred
///   across it;
/// - a picture that makes the block larger than the room is scaled down to
///   fit when `fit`, and otherwise does not fit (Fits false);
/// - the caption of `captionWidthPt` points at `captionPt` is shrunk in
///   proportion to the room's width, down to kCaptionMinimumPt; still wider,
///   it is clipped (Clipped) at the room's edges.
struct LabelPlacement {
    bool Fits = true;
    double Scale = 1.0;    ///< the picture's scale: 1 unless fitted
    QRectF PictureMm;      ///< the picture's rectangle
    QRectF RoomMm;         ///< the room inside the padding
    double CaptionPt = 0;  ///< the caption's size as set; 0 without a caption
    QRectF CaptionLineMm;  ///< the caption's line: its width is the caption's
    bool Clipped = false;
};
LabelPlacement PlaceOnLabel(const QRectF &labelMm, QSizeF pictureMm, bool hasCaption, double captionPt,
                            double captionWidthPt, bool fit);

/// The caption font used when none is named: DejaVu Sans (Debian's
/// fonts-dejavu-core) where the system keeps it; empty when it is not found.
QString DefaultCaptionFont();
