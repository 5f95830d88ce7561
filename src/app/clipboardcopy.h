#pragma once

#include "export/exportpicture.h"

class Dialogs;
class QWidget;

/// Puts `picture` on the system clipboard in one QMimeData: the framed image
/// as an image (opaque, as it is), and, when the picture has a module grid,
/// its SVG document (SvgDocument, see-through when `picture.Transparent`) as
/// "image/svg+xml", so that vector editors paste vectors. Refuses with
/// "No image." in a plain box while `generationError` is set (the clipboard
/// keeps its content); shows "Failed copy to clipboard!" in an error box when
/// the copy cannot be made. Never throws.
void CopyImageToClipboard(const ExportPicture &picture, bool generationError, Dialogs &dialogs, QWidget *parent);

/// The MIME type the SVG document goes under.
inline constexpr char kSvgMimeType[] = "image/svg+xml";
