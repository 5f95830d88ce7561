#pragma once

#include "generation/generationsettings.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

// Does a framed symbol image scan? The verdict the window shows after every
// regeneration, worked out off the GUI thread: CheckScan is a pure function of
// its arguments (no globals, no Qt GUI classes besides QImage and QColor), so
// any thread may run it, several at once.

enum class ScanVerdict {
    Decodes,       ///< the decoder reads exactly the expected bytes
    OtherData,     ///< the decoder reads a symbol, but other bytes
    DoesNotDecode, ///< the decoder reads nothing, for the reason given where one was confirmed
    CannotVerify,  ///< the decoder reads nothing, but its own limits are the likely cause
};

/// Why, each said only after the decoder confirmed it.
enum class ScanReason {
    None,
    LightOnDark,        ///< with Decodes: read only after inverting; many phone readers do not invert
    LowContrast,        ///< foreground and background too close in luminance: unreadable as they
                        ///< are, readable with the contrast stretched (or the same luminance)
    QuietZoneTooNarrow, ///< unreadable as it is, readable rendered with the standard quiet zone
    ModulesTooSmall,    ///< unreadable, modules below kMinModulePixels and no other cause found
    DecoderLimit,       ///< with CannotVerify: a size at which the decoder misses valid symbols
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
};

struct ScanCheck {
    ScanVerdict Verdict = ScanVerdict::CannotVerify;
    ScanReason Reason = ScanReason::None;
    QString Text;          ///< one short sentence for the status line
    double Contrast = 1;   ///< WCAG contrast ratio of the context's two colours
};

/// Below this WCAG contrast ratio a failure to decode is put down to the
/// colours (when the stretched image confirms it). 3:1 is WCAG 2's minimum for
/// graphics that must be made out (success criterion 1.4.11); a camera, with
/// glare, blur and its own noise, has less margin than a reader's eye.
inline constexpr double kMinContrastRatio = 3.0;

/// Modules narrower than this many pixels are drawn 1 or 2 pixels wide
/// unevenly (or 1 pixel wide, too fine for print and many screens).
inline constexpr double kMinModulePixels = 2.0;

/// The quiet zone the standards ask for, in modules: 4 for QR Code, 2 for Micro QR.
int StandardQuietZone(Symbology symbology);

/// The verdict on `framed` (any QImage format; the window passes its framed
/// image) holding exactly `expected`. `renderWithQuietZone`, when given, must
/// return the same symbol with the same colours and module size and the
/// standard quiet zone; it is called only to confirm a quiet-zone reason (the
/// symbol unread, its quiet zone narrow), on the calling thread. Meant for the
/// window's images (under a megapixel): it reads at full size. A successful
/// read takes one quick decoder pass; a miss up to 4 passes over the image and
/// as many for each confirmation. A null image gives DoesNotDecode with no
/// reason. Throws only std::bad_alloc.
ScanCheck CheckScan(const QImage &framed, const QByteArray &expected, const ScanContext &context,
                    const std::function<QImage()> &renderWithQuietZone = {});
