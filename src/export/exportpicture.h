#pragma once

#include "safefile.h"
#include "generation/vectorsymbol.h"
#include "generation/generationsettings.h"

#include <QImage>
#include <QString>
#include <memory>

struct StyledSymbol;

class RegenerationCycle;
struct zint_symbol;

/// What an export writes.
struct ExportPicture {
    /// The framed image, as the window shows it without corner marks: what
    /// the raster formats write.
    QImage Framed;
    /// The same picture as a module grid at its print size: what the vector
    /// formats write. Empty when the caller made none: a vector format then
    /// refuses with "the symbol is empty".
    VectorSymbol Vector;
    /// The one see-through flag of an export. True: PNG, TIFF and GIF make
    /// the background pixels of Framed see-through (transparency.h says which they are), SVG, PDF and EPS
    /// leave out the background shape. BMP, JPEG and the metafiles ignore it.
    bool Transparent = false;
    /// The background colour of Framed; read only when Transparent.
    ColorRef Background = 0x00FFFFFF;
    /// The raster's resolution in dots per inch, for PNG, JPEG, TIFF and BMP;
    /// 0 none (each writes what it always did).
    int Dpi = 0;
    /// PNG only: a 1-bit palette where the image has at most two colours.
    bool PngPalette = false;
    /// The one colour model of an export: how TIFF, PDF, EPS and printing
    /// write the colours (the other formats stay RGB).
    ColourModel Colours = ColourModel::Rgb;
    /// The styled picture when the symbol has a style (Framed is then its
    /// raster): the vector formats, the clipboard's SVG and printing draw it
    /// in place of Vector. Null for a plain symbol.
    std::shared_ptr<const StyledSymbol> Styled;
};

/// What a format's writer draws from the ExportPicture: the framed image's
/// pixels or the module grid at its print size.
enum class PictureSource { FramedImage, ModuleGrid };

/// The printed edge of one module of `encoded`: Rules.SymbolMm over the
/// symbol's modules across when the content's rules fix the symbol's size,
/// else ModuleMillimetres.
double PrintModuleMm(const GenerationSettings &settings, const zint_symbol &encoded);

/// The module grid of `encoded` as the vector formats and the label sheets
/// draw it: in the settings' rotation, PrintModuleMm as ModuleMm, the Swiss
/// cross when the rules ask for it, SvgStyle and BleedMillimetres. Its grid
/// is empty where VectorSymbolFrom's is.
VectorSymbol PrintVectorOf(const GenerationSettings &settings, const zint_symbol &encoded);

/// The picture of the cycle's last run: its framed image, the module grid of
/// its symbol in the settings' rotation with PrintModuleMm as ModuleMm, the
/// Swiss cross when the rules ask for it, SvgStyle and BleedMillimetres, and
/// TransparentBackground, BackgroundColor and ColourModel from the settings. After a
/// failed run the framed image is the last good one and Vector is empty.
/// For a writer that draws only the framed image (`draws`), Vector is left
/// empty: the module grid costs more than the raster's own writing.
ExportPicture ExportPictureOf(const RegenerationCycle &cycle, PictureSource draws = PictureSource::ModuleGrid);

struct ExportTarget;

/// A format's writer. `target.Path` is already completed (see
/// ExportTargetFor); the writer encodes the whole file in memory or in a
/// temporary file beside the target and puts it in place only when complete,
/// reaching the disk as `target.Flush` says. Failures throw ExportError.
using FormatWriter = void (*)(const ExportTarget &target, const ExportPicture &picture);

/// Where and how one export is written: the completed path, the writer
/// chosen for it and when the data reaches the disk. Made by
/// ExportTargetFor (exportformat.h), the one place where a path is completed
/// and a format's variant chosen.
struct ExportTarget {
    QString Path;
    FormatWriter Write = nullptr;
    FlushPolicy Flush = FlushPolicy::EachFile;
    /// What `Write` draws (the format table's Draws).
    PictureSource Draws = PictureSource::ModuleGrid;
};
