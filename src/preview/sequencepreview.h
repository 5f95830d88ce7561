#pragma once

#include "generation/generationsettings.h"

#include <QImage>
#include <vector>

/// The gap between the symbols of a sequence in its preview, in pixels.
inline constexpr int kSequenceGap = 12;

/// The framed images of a structured-append sequence side by side, top
/// aligned, kSequenceGap pixels apart on `background`, each with its number
/// ("1 / 3") centred under it; RGB888. Needs a GUI application for the font.
/// An empty list gives a null image.
QImage SequencePreview(const std::vector<QImage> &framed, ColorRef background);
