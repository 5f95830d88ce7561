/*
 * Defines style equality, which the header's operator!= negates.
 */
#include "symbolstyle.h"

bool SymbolStyle::operator==(const SymbolStyle &o) const
{
    // Unused sizes count too, so two plain styles can differ; any new field must be added here.
    return Modules == o.Modules && ModuleSize == o.ModuleSize && Finders == o.Finders && FinderColour == o.FinderColour
        && LogoFile == o.LogoFile && LogoSizePercent == o.LogoSizePercent && LogoMargin == o.LogoMargin
        && Caption == o.Caption && CaptionPlacement == o.CaptionPlacement && CaptionSize == o.CaptionSize
        && Frame == o.Frame;
}
