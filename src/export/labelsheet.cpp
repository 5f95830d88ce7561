/*
 * Works out in millimetres where labels, pictures and captions land on a sheet, and holds the
 * table of ready-made sheets. A label's running index goes through SlotOf to a page, a cell and a
 * rectangle, and PlaceOnLabel divides such a rectangle between the picture and its caption line. A
 * geometry should pass SheetGeometry::Problem before SlotOf sees it, because SlotOf divides by the
 * column or row count. Nothing is kept between calls, so the results follow from the arguments,
 * except for the font lookup, which asks the disk.
 */
#include "labelsheet.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInch = 25.4;

SheetGeometry Sheet(double pageW, double pageH, double top, double left, double labelW, double labelH, double pitchX,
                    double pitchY, int columns, int rows)
{
    return SheetGeometry{QSizeF(pageW, pageH), top, left, QSizeF(labelW, labelH), pitchX, pitchY, columns, rows};
}

bool Positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// The dimensions are the makers' published templates:
// - Avery UK (A4): the template pages of www.avery.co.uk ("Template
//   dimensions": label size, top margin, side margin, vertical and
//   horizontal pitch), e.g. https://www.avery.co.uk/template-l7160,
//   /template-l7163, /template-l7651, /template-l7173 and /template-j8159
//   (J8159 is the inkjet twin of L7159: 24 labels of 63.5 x 33.9 mm, top
//   margin 12.9 mm, side margin and pitch as L7160).
// - Avery US (Letter): the template pages of www.avery.com, e.g.
//   https://www.avery.com/templates/5160 (1" x 2-5/8", 30 a sheet), /5163
//   (2" x 4", 10 a sheet) and /5167 (1/2" x 1-3/4", 80 a sheet), given in
//   inches and converted exactly (1" = 25.4 mm).
const SheetPreset kSheetPresets[] = {
    {"L7160", "A4, 21 labels 63.5 x 38.1 mm (3 x 7)",
     Sheet(kA4WidthMm, kA4HeightMm, 15.15, 7.25, 63.5, 38.1, 66.04, 38.1, 3, 7)},
    {"L7163", "A4, 14 labels 99.1 x 38.1 mm (2 x 7)",
     Sheet(kA4WidthMm, kA4HeightMm, 15.15, 4.65, 99.1, 38.1, 101.6, 38.1, 2, 7)},
    {"L7651", "A4, 65 labels 38.1 x 21.2 mm (5 x 13)",
     Sheet(kA4WidthMm, kA4HeightMm, 10.7, 4.75, 38.1, 21.2, 40.64, 21.2, 5, 13)},
    {"L7173", "A4, 10 labels 99.1 x 57 mm (2 x 5)",
     Sheet(kA4WidthMm, kA4HeightMm, 6.0, 4.65, 99.1, 57.0, 101.6, 57.0, 2, 5)},
    {"J8159", "A4, 24 labels 63.5 x 33.9 mm (3 x 8)",
     Sheet(kA4WidthMm, kA4HeightMm, 12.9, 7.25, 63.5, 33.9, 66.04, 33.9, 3, 8)},
    {"5160", "US Letter, 30 labels 2-5/8 x 1 in (3 x 10)",
     Sheet(kLetterWidthMm, kLetterHeightMm, 0.5 * kInch, 0.1875 * kInch, 2.625 * kInch, 1.0 * kInch, 2.75 * kInch,
           1.0 * kInch, 3, 10)},
    {"5163", "US Letter, 10 labels 4 x 2 in (2 x 5)",
     Sheet(kLetterWidthMm, kLetterHeightMm, 0.5 * kInch, 0.15625 * kInch, 4.0 * kInch, 2.0 * kInch, 4.1875 * kInch,
           2.0 * kInch, 2, 5)},
    {"5167", "US Letter, 80 labels 1-3/4 x 1/2 in (4 x 20)",
     Sheet(kLetterWidthMm, kLetterHeightMm, 0.5 * kInch, 0.28125 * kInch, 1.75 * kInch, 0.5 * kInch, 2.0625 * kInch,
           0.5 * kInch, 4, 20)},
};
const std::size_t kSheetPresetCount = std::size(kSheetPresets);

QString SheetGeometry::Problem() const
{
    if (!Positive(PageMm.width()) || !Positive(PageMm.height()))
        return QStringLiteral("the page size must be positive");
    if (!Positive(LabelMm.width()) || !Positive(LabelMm.height()))
        return QStringLiteral("the label size must be positive");
    if (Columns < 1 || Rows < 1)
        return QStringLiteral("the sheet needs at least one column and one row");
    if (!std::isfinite(TopMm) || !std::isfinite(LeftMm) || TopMm < 0.0 || LeftMm < 0.0)
        return QStringLiteral("the margins must not be negative");
    // Absorbs rounding where labels touch, as in L7160, whose row pitch equals its label height.
    // The negated comparison also refuses a NaN pitch, and a pitch is tested only where there is a
    // second column or row to use it.
    const double tolerance = 1e-6;
    if ((Columns > 1 && !(PitchXMm + tolerance >= LabelMm.width())) || (Rows > 1 && !(PitchYMm + tolerance >= LabelMm.height())))
        return QStringLiteral("the pitch must be at least the label's size (labels would overlap)");
    // With the pitches checked above, no label reaches further right or down than the last one, so
    // testing it covers the sheet. For L7160 it ends at 7.25 + 2 x 66.04 + 63.5 = 202.83 mm,
    // within 210.
    const QRectF last = LabelRect(Rows - 1, Columns - 1);
    if (last.right() > PageMm.width() + tolerance || last.bottom() > PageMm.height() + tolerance)
        return QStringLiteral("the labels run past the page (the last ends at %1 x %2 mm)")
            .arg(last.right(), 0, 'f', 2)
            .arg(last.bottom(), 0, 'f', 2);
    return QString();
}

const SheetPreset *SheetPresetNamed(const QString &name)
{
    for (const SheetPreset &preset : kSheetPresets)
        if (name.compare(QLatin1String(preset.Name), Qt::CaseInsensitive) == 0)
            return &preset;
    return nullptr;
}

QString SheetPresetNames()
{
    QStringList names;
    for (const SheetPreset &preset : kSheetPresets)
        names << QLatin1String(preset.Name);
    return names.join(u'|');
}

LabelSlot SlotOf(const LabelSheetOptions &options, long long index)
{
    const SheetGeometry &sheet = options.Sheet;
    const long long perPage = std::max(1, sheet.LabelsPerPage());
    // The index counts from 0 and StartLabel from 1, hence the minus one; a StartLabel below 1
    // counts as 1. On a 3 x 7 sheet started at label 5, index 0 gives position 4: row 1, column 1
    // going Across, or row 4, column 0 going Down. Index 17 gives position 21, the first label of
    // page 1.
    const long long position = index + std::max(1, options.StartLabel) - 1;
    LabelSlot slot;
    slot.Page = int(position / perPage);
    const int onPage = int(position % perPage);
    if (options.Order == LabelOrder::Across) {
        slot.Row = onPage / sheet.Columns;
        slot.Column = onPage % sheet.Columns;
    } else {
        slot.Column = onPage / sheet.Rows;
        slot.Row = onPage % sheet.Rows;
    }
    // The printer offset enters only here, so Problem judges the sheet without it.
    slot.RectMm = sheet.LabelRect(slot.Row, slot.Column).translated(options.OffsetMm);
    return slot;
}

int PagesFor(const LabelSheetOptions &options, long long count)
{
    if (count <= 0)
        return 0;
    // Labels skipped by StartLabel count too: 21 labels from label 5 of a 21-label sheet take two
    // pages.
    return SlotOf(options, count - 1).Page + 1;
}

LabelPlacement PlaceOnLabel(const QRectF &labelMm, QSizeF pictureMm, bool hasCaption, double captionPt,
                            double captionWidthPt, bool fit)
{
    constexpr double kMmPerPt = kInch / 72.0;
    LabelPlacement p;
    p.RoomMm = labelMm.adjusted(kLabelPaddingMm, kLabelPaddingMm, -kLabelPaddingMm, -kLabelPaddingMm);
    // The line height follows the size asked for, so shrinking a wide caption later leaves the
    // picture's room unchanged. At 8 pt it is 8 x 1.2 x 25.4 / 72 = 3.39 mm.
    const double lineMm = hasCaption ? captionPt * kCaptionLineFactor * kMmPerPt : 0.0;
    const double below = hasCaption ? kCaptionGapMm + lineMm : 0.0;
    const double roomForPicture = p.RoomMm.height() - below;
    const double tolerance = 1e-9;
    if (pictureMm.width() > p.RoomMm.width() + tolerance || pictureMm.height() > roomForPicture + tolerance) {
        // Without positive room no scale could help, so even a fitted label is refused. RoomMm is
        // already filled in by then, while the picture and caption rectangles stay empty.
        if (!fit || roomForPicture <= 0.0 || p.RoomMm.width() <= 0.0) {
            p.Fits = false;
            return p;
        }
        // The smaller ratio keeps the proportions and satisfies both sides. This is reached only
        // by a picture that is too large, so fitting never enlarges one. A 40 mm square above an 8
        // pt caption on L7160 has 60.5 x 31.21 mm and gets scale 0.78.
        p.Scale = std::min(p.RoomMm.width() / pictureMm.width(), roomForPicture / pictureMm.height());
    }
    const QSizeF picture = pictureMm * p.Scale;
    const double block = picture.height() + below;
    const double top = p.RoomMm.top() + (p.RoomMm.height() - block) / 2.0;
    p.PictureMm = QRectF(p.RoomMm.center().x() - picture.width() / 2.0, top, picture.width(), picture.height());
    if (hasCaption) {
        p.CaptionPt = captionPt;
        double width = captionWidthPt * kMmPerPt;
        if (width > p.RoomMm.width() + tolerance) {
            // Text width grows in proportion to its size: 80 mm at 8 pt in a 60.5 mm room becomes
            // 6.05 pt, while 160 mm would need 3.03 pt, stops at 4 pt and stays 80 mm wide.
            p.CaptionPt = std::max(kCaptionMinimumPt, captionPt * p.RoomMm.width() / width);
            width *= p.CaptionPt / captionPt;
            // A looser tolerance than above, so that rounding in a caption just shrunk to the
            // room's width does not mark it as clipped.
            p.Clipped = width > p.RoomMm.width() + 1e-6;
        }
        p.CaptionLineMm = QRectF(p.RoomMm.center().x() - width / 2.0, p.PictureMm.bottom() + kCaptionGapMm, width, lineMm);
    }
    return p;
}

QString DefaultCaptionFont()
{
    // The first path that exists wins; the file is not opened here, so whether it is a usable font
    // shows only on loading.
    for (const char *path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        if (QFileInfo(QString::fromLatin1(path)).isFile())
            return QString::fromLatin1(path);
    }
    return QString();
}
