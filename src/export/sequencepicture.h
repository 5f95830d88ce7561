#pragma once

#include "exportpicture.h"

#include <vector>

/// The space between the symbols of a sequence printed on one page, in
/// modules: a quiet zone's width, so that each scans on its own.
inline constexpr int kSequenceGapModules = 4;

/// The pictures of a structured-append sequence as one picture, side by
/// side in order, top aligned, kSequenceGapModules apart on the background:
/// what printing puts on one page. Vector: the module grids joined (they
/// share one module size, colours and transparency, taken from the first);
/// Framed: the framed images joined the same way. Empty for no pictures.
ExportPicture SideBySide(const std::vector<ExportPicture> &pictures);
