#pragma once

// Writers of the framed image. Each completes the path first (empty: its
// fallback name in the current folder; no extension: its own appended; any
// other extension is kept, so a JPEG may be written as "qr.png"), encodes the
// whole file in memory and puts it in place only when complete: a failure
// leaves no partial file, and an existing file keeps its bytes.
//
// Failures throw ExportError "Could not write <path>: <reason>", where <path>
// is the completed path and <reason> the system's or the encoder's text: a
// missing folder, a directory at the path, a disk that refuses the data, an
// image the format cannot hold, an empty (null) image.
//
// `image` may be in any format; it is read as 24-bit RGB and never changed.
//
// SaveAsX completes the path through the format table (exportformat.h);
// WriteX is the table's writer and takes the completed target.

#include "bmpwriter.h"
#include "gifwriter.h"
#include "jpegwriter.h"
#include "pngwriter.h"
#include "tiffwriter.h"
