#pragma once

// Vector files of a bare module grid, for tests and benchmarks: the program
// itself always writes an ExportPicture through its format table.

#include "export/exportformat.h"

/// A picture of the bare grid `symbol`: no framed image, no style.
inline ExportPicture VectorPicture(const VectorSymbol &symbol, bool transparent = false,
                                   ColourModel colours = ColourModel::Rgb)
{
    ExportPicture picture;
    picture.Vector = symbol;
    picture.Transparent = transparent;
    picture.Colours = colours;
    return picture;
}

/// The writer of each format through the table, path completion included
/// ("default.svg" for an empty path, ".svg" appended to a name without one).
inline void SaveAsSVG(const QString &path, const VectorSymbol &symbol, bool transparent = false)
{
    WriteExport(ExportFormat::SVG, path, VectorPicture(symbol, transparent));
}
inline void SaveAsPDF(const QString &path, const VectorSymbol &symbol, bool transparent = false)
{
    WriteExport(ExportFormat::PDF, path, VectorPicture(symbol, transparent));
}
inline void SaveAsEPS(const QString &path, const VectorSymbol &symbol, bool transparent = false)
{
    WriteExport(ExportFormat::EPS, path, VectorPicture(symbol, transparent));
}
