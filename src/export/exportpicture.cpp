#include "exportpicture.h"

#include "generation/regeneration.h"

ExportPicture ExportPictureOf(const RegenerationCycle &cycle)
{
    const GenerationSettings &settings = cycle.Settings;
    ExportPicture picture;
    picture.Framed = cycle.FramedImage();
    if (cycle.Succeeded()) {
        picture.Vector = VectorSymbolFrom(*cycle.Symbol(), settings.Rotation);
        picture.Vector.ModuleMm = settings.ModuleMillimetres;
    }
    picture.Transparent = settings.TransparentBackground;
    picture.Background = settings.BackgroundColor;
    return picture;
}
