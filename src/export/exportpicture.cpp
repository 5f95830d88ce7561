#include "exportpicture.h"

#include "generation/regeneration.h"

#include <zint.h>

double PrintModuleMm(const GenerationSettings &settings, const zint_symbol &encoded)
{
    // A standard that fixes the symbol's printed size overrides the module
    // size the user chose.
    if (settings.Rules.SymbolMm > 0.0 && encoded.width > 0)
        return settings.Rules.SymbolMm / encoded.width;
    return settings.ModuleMillimetres;
}

VectorSymbol PrintVectorOf(const GenerationSettings &settings, const zint_symbol &encoded)
{
    VectorSymbol vector = VectorSymbolFrom(encoded, settings.Rotation);
    vector.ModuleMm = PrintModuleMm(settings, encoded);
    if (settings.Rules.SwissCross)
        vector.CrossModules = encoded.width * kSwissCrossShare;
    vector.Svg = settings.SvgStyle;
    vector.BleedMm = settings.BleedMillimetres;
    return vector;
}

ExportPicture ExportPictureOf(const RegenerationCycle &cycle, PictureSource draws)
{
    const GenerationSettings &settings = cycle.Settings;
    ExportPicture picture;
    picture.Framed = cycle.FramedImage();
    // A whole number of pixels a module asks for zint's raster alone: the
    // window's 2-pixel frame would be no whole module at that size.
    if (settings.PixelsPerModule > 0 && cycle.Succeeded() && !picture.Framed.isNull())
        picture.Framed = picture.Framed.copy(2, 2, picture.Framed.width() - 4, picture.Framed.height() - 4);
    if (cycle.Succeeded()) {
        if (draws == PictureSource::ModuleGrid)
            picture.Vector = PrintVectorOf(settings, *cycle.Symbol());
        picture.Styled = cycle.Styled();
    }
    picture.Colours = settings.ColourModel;
    picture.Transparent = settings.TransparentBackground;
    picture.Background = settings.BackgroundColor;
    picture.Dpi = settings.Dpi;
    picture.PngPalette = settings.PngKind == PngKind::Palette;
    return picture;
}
