#pragma once

#include "generation/errorbudget.h"
#include "printedreading.h"
#include "printgrade.h"

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Does a framed symbol image scan, and how well is it made? The verdict the
// window shows after every regeneration and the command line's --verify and
// --grade, worked out off the GUI thread: CheckScan is a pure function of its
// arguments (no globals, no Qt GUI classes besides QImage and QColor), so
// any thread may run it, several at once.
//
// Two decoders read the image as it lies on its page (see ScanContext::Page):
// ZXing-C++ and, for QR Code, zbar; either reading the expected bytes is a
// read. Beside them the print grade (printgrade.h) measures the image at the
// module grid the program knows. So a miss of one decoder is never the
// symbol's fault, and a symbol neither decoder reads but whose measured
// grade is C or better is "cannot verify", not "does not scan".

enum class ScanVerdict {
    Decodes,       ///< the decoder reads exactly the expected bytes
    OtherData,     ///< the decoder reads a symbol, but other bytes
    DoesNotDecode, ///< neither decoder reads anything; the reason is the grade's weakest parameter
    CannotVerify,  ///< neither decoder reads it, but the measured grade is C or better: the
                   ///< decoders' own limits are the likely cause
};

/// Why: for DoesNotDecode the grade's weakest parameter, for Decodes and
/// OtherData only the polarity.
enum class ScanReason {
    None,
    LightOnDark,        ///< with Decodes or OtherData: light modules on a dark ground; many
                        ///< phone readers do not invert
    LowContrast,        ///< symbol contrast
    QuietZoneTooNarrow, ///< fixed pattern damage in the quiet zone
    ModulesTooSmall,    ///< modulation or grid, modules below kMinModulePixels
    LowModulation,      ///< modulation: modules too close to the threshold
    PatternDamage,      ///< fixed pattern damage in a finder, timing or format pattern
    UnevenGrid,         ///< axial or grid non-uniformity
    ErrorCorrection,    ///< unused error correction: too many codewords wrong
    DecoderLimit,       ///< with CannotVerify: graded C or better, read by neither decoder
};

/// What the check knows of the image besides its pixels.
struct ScanContext {
    QColor Foreground = Qt::black;
    QColor Background = Qt::white;
    double QuietZoneModules = 0; ///< background margin between the symbol and the image's edge or
                                 ///< border bars, in modules, the window's frame included
    double ModulePixels = 2;     ///< width of one module in pixels (zint: twice the scale, at least 1)
    ::Symbology Symbology = ::Symbology::None;
    int Version = 0;             ///< 1 to 40 (QR Code), 1 to 4 (Micro QR); 0 when unknown
    ::ErrorCorrection Level = ::ErrorCorrection::Auto; ///< L to H, from the symbol's format information
    int Mask = -1;               ///< 0 to 7 (QR Code), 0 to 3 (Micro QR)
    ModuleMatrix Ideal;          ///< the encoder's module matrix; a null one (or no level and
                                 ///< mask): not graded
    ModuleGrid Grid;             ///< where Ideal's modules lie in the framed image
    QColor Page = Qt::white;     ///< what lies around the image, and under it where transparent
    bool Transparent = false;    ///< pixels of exactly the background colour show the page
    bool Styled = false;         ///< drawn in shapes of its own (module or finder shapes, a logo,
                                 ///< a caption, a frame): not for the pure read (PurePicture)
};

/// Which decoder read the symbol.
enum class ScanDecoder { None, Zxing, Zbar };

struct ScanCheck {
    ScanVerdict Verdict = ScanVerdict::CannotVerify;
    ScanReason Reason = ScanReason::None;
    QString Text;          ///< one short sentence for the status line
    double Contrast = 1;   ///< WCAG contrast ratio of the symbol's two colours as they lie on the page
    PrintGrade Grade;      ///< Measured when the context has a matrix; Decode set from the reads
    ScanDecoder ReadBy = ScanDecoder::None; ///< the first decoder that read a symbol
    QString Details;       ///< the grade's table, which decoder read it and the printed model, a
                           ///< line each, '\n'-terminated; the last "grade: A (4.0)"
    PrintedReading Printed; ///< set by RunScanRequest when asked for, after a read
};

/// Adds `line` to the check's details, before their closing grade line.
void AddDetail(ScanCheck &check, const QString &line);

/// Modules narrower than this many pixels are drawn 1 or 2 pixels wide
/// unevenly (or 1 pixel wide, too fine for print and many screens).
inline constexpr double kMinModulePixels = 2.0;

/// The quiet zone the standards ask for, in modules: 4 for QR Code, 2 for Micro QR.
int StandardQuietZone(Symbology symbology);

/// The verdict on `framed` (any QImage format; the window passes its framed
/// image) holding exactly `expected`, and its grade when the context has a
/// matrix. The image is read on its page: pixels of the background colour are
/// the page's where Transparent, and the page lies around it beyond the
/// standard quiet zone. Meant for the window's images (under a megapixel): it
/// reads at full size. A read takes one quick decoder pass; a miss up to six.
/// A null image gives DoesNotDecode with no reason. Throws only std::bad_alloc.
ScanCheck CheckScan(const QImage &framed, const QByteArray &expected, const ScanContext &context);

/// The picture CheckScan reads and grades: `framed` on its page (see CheckScan)
/// with the standard quiet zone of page around it, as luminance
/// (Format_Grayscale8). Null for a null image. Throws only std::bad_alloc.
QImage ScanPicture(const QImage &framed, const ScanContext &context);

/// Colours closer than this (ContrastRatio) are read by the quick read
/// alone: below it ZXing-C++'s quick read misses symbols that its pure read
/// reads (yellow on white, grey 112 on grey 144), and the verdict must not
/// depend on which read came first.
inline constexpr double kPureReadContrast = 3.0;

/// The picture the check's first, pure read sees, made from ScanPicture's
/// `picture` (a new image): all but one module of the page round the
/// image, averaged down to 2 pixels a module. Null where that read does not
/// apply: no module grid (Grid at its start value), a styled symbol, colours
/// below kPureReadContrast, modules not an even number of pixels from 4 up,
/// or not on whole pixels. That read takes the module grid from the
/// symbol's bounding box and needs no more quiet zone or resolution; the
/// decoder's binarizer works through every pixel it is given.
QImage PurePicture(const QImage &picture, const ScanContext &context);
