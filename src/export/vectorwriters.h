#pragma once

#include "epsdocument.h"
#include "exportpicture.h"
#include "pdfdocument.h"
#include "svgdocument.h"

#include <QString>

// The format table's writers, for a target completed by ExportTargetFor
// (exportformat.h): `picture.Vector`, see-through when `picture.Transparent`,
// through WriteFileSafely: a failure leaves no partial file and an existing
// file keeps its bytes. Failures throw ExportError "Could not write <path>:
// <reason>": the system's reason, or for a picture the documents above
// refuse "the symbol is empty", "the symbol's modules do not fill its grid"
// or "the module size is not positive".
void WriteSVG(const ExportTarget &target, const ExportPicture &picture);
void WritePDF(const ExportTarget &target, const ExportPicture &picture);
void WriteEPS(const ExportTarget &target, const ExportPicture &picture);
