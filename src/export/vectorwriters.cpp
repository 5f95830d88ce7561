#include "vectorwriters.h"

#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "styledvector.h"
#include "vectorparts.h"

// All three formats draw in whole-module coordinates with y down and scale
// them to millimetres or points once, in the document's own transform: the
// path data stays integers, which keeps it small and exact. PDF and EPS fill
// the outlines of the dark regions (ModuleOutlines); SVG strokes runs of dark
// modules, which takes about a quarter less text than the outlines' corners
// (a version 40 symbol has 26,142 of them) and is still one path, so a
// renderer fills it as one shape with no seam between rows.

namespace {

using Document = QByteArray (*)(const ExportPicture &);

void Write(const ExportTarget &target, const ExportPicture &picture, Document document)
{
    const QString refusal = VectorRefusal(picture.Vector);
    if (!refusal.isEmpty())
        throw ExportError(WriteErrorMessage(target.Path, refusal));
    WriteFileSafely(target.Path, document(picture), target.Flush);
}

} // namespace

// A styled picture is drawn as its true shapes (styledvector.h) in place of
// the module grid.
void WriteSVG(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::SVG, target, picture) : Write(target, picture, &SvgDocument);
}

void WritePDF(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::PDF, target, picture) : Write(target, picture, &PdfDocument);
}

void WriteEPS(const ExportTarget &target, const ExportPicture &picture)
{
    picture.Styled ? WriteStyledVector(ExportFormat::EPS, target, picture) : Write(target, picture, &EpsDocument);
}
