#pragma once

#include "exportpicture.h"
#include "generation/vectorsymbol.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

// Printing without a printer: where the copies of a picture go on a page,
// and the painting of them with any QPainter whose units are millimetres.

/// How many copies a page holds.
enum class PrintCopies { One, FillPage };

/// The choices of a print.
struct PrintOptions {
    /// True: one copy, scaled up or down to the largest size the printable
    /// area holds; Copies is then not read. False: the print size is kept.
    bool FitToPage = false;
    PrintCopies Copies = PrintCopies::One;
};

/// The space between neighbouring copies of a filled page, in millimetres:
/// room to cut them apart with each keeping its own margin.
inline constexpr double kCopyGapMm = 5.0;

/// The copies of one page, in millimetres from the printable area's top-left
/// corner.
struct PrintLayout {
    std::vector<QRectF> Copies; ///< each copy's whole picture, all of one size
    int Columns = 0;
    int Rows = 0;
    /// False when the one copy is larger than the printable area: it stays
    /// at its size, centred, and its edges are cut off.
    bool Fits = true;
    /// The copies' size over the picture's (1 unless fitted to the page).
    double Scale = 1.0;

    int Count() const { return int(Copies.size()); }
};

/// Lays out a picture of `pictureMm` on a printable area of `areaMm`:
/// - one copy: at its size, centred (Fits false when it overhangs the area);
/// - FitToPage: one copy, the largest with the picture's proportions that
///   the area holds, centred;
/// - FillPage: floor((area + gap) / (picture + gap)) columns and as many rows
///   reckoned the same way, kCopyGapMm apart, the grid centred, row by row
///   from the top left; when not one copy fits, as for one copy.
/// An empty or non-finite size gives no copies.
PrintLayout LayOutPrint(QSizeF areaMm, QSizeF pictureMm, const PrintOptions &options);

/// What a layout prints, for the user before printing: "1 copy",
/// "24 copies (4 × 6)", "1 copy, fitted to the page: 2.35 mm per module",
/// "1 copy, larger than the page: its edges are cut off", "nothing to print".
/// `moduleMm` is the picture's module at its print size.
QString PrintCountText(const PrintLayout &layout, double moduleMm);

/// The dark modules as one path in module units (x right, y down, the
/// picture's top-left corner at 0, 0): the outlines of ModuleOutlines, holes
/// included, winding fill. Empty without dark modules.
QPainterPath DarkModulesPath(const VectorSymbol &symbol);

/// Paints `picture.Vector` into `target`, in `painter`'s coordinates: the
/// background rectangle unless the picture is Transparent, then the dark
/// modules as one filled path, without a pen, each colour in the picture's
/// Colours model (ColourInModel). The painter's state is kept.
void PaintVectorSymbol(QPainter &painter, const ExportPicture &picture, const QRectF &target);

/// Paints every copy of `layout`; `painter`'s units are millimetres from the
/// printable area's top-left corner.
void PaintPrintLayout(QPainter &painter, const ExportPicture &picture, const PrintLayout &layout);
