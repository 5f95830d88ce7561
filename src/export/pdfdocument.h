#pragma once

#include "deflate.h"
#include "exportpicture.h"
#include "generation/moduleoutlines.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>

#include <vector>

// The PDF document of a picture's module grid, as svgdocument.h says of all
// three documents: the dark modules are one filled path whose subpaths are
// the outlines of the dark regions (ModuleOutlines), holes included, with
// the non-zero rule.

/// PDF 1.4, one page whose MediaBox is the picture in points
/// (1 mm = 72 / 25.4 pt), its content stream Flate-compressed. With a
/// BleedMm > 0 the MediaBox and BleedBox are the picture grown by the bleed
/// on every side, the TrimBox is the picture, and the background (unless
/// Transparent) covers the whole MediaBox.
QByteArray PdfDocument(const ExportPicture &picture);

/// The outlines as one path of a content stream, in the current units, and
/// "f" to fill it with the non-zero rule: first the four-corner outlines as
/// "x y w h re" (a hole's from its right edge with a negative width, so that
/// it runs the same way round), then the others as "x y m" and "x y l";
/// one line, spaces between, "f" and LF at its end.
void AppendPdfFill(QByteArray &c, const ModuleOutlines &outlines);

/// A PDF 1.4 file as it is written: the header, numbered objects in the
/// order written (numbers may be taken first and their objects written
/// later), then the cross-reference table and the trailer. Used by every PDF
/// the program writes: the symbol (PdfDocument), the styled symbol and the
/// label sheets.
class PdfFile {
public:
    PdfFile();

    /// The next object number (from 1), its object to be written later.
    int NewObject();
    /// Writes object `number` (from NewObject) with `body` between "obj" and
    /// "endobj".
    void WriteObject(int number, const QByteArray &body);
    /// NewObject and WriteObject: the object's number.
    int AddObject(const QByteArray &body);
    /// A stream object: "<<" `before` "/Length n" `after` ">>", then `data`
    /// as it is.
    void WriteStream(int number, const QByteArray &before, const QByteArray &data, const char *after = "");
    /// A stream object of `data` compressed by PdfDeflate: "<<" `dictionary`
    /// "/Length n/Filter/FlateDecode>>".
    void WriteFlateStream(int number, const QByteArray &dictionary, const QByteArray &data);
    /// The whole file: every object taken by NewObject must have been
    /// written. The trailer names object 1 the catalog and `infoObject` the
    /// document information.
    QByteArray Finish(int infoObject);

private:
    QByteArray m_out;
    std::vector<qsizetype> m_offsets; ///< by object number - 1
};
