#pragma once

#include "generationsettings.h"

#include <QString>
#include <array>

/// How the input editor shows the text: one line, or a memo of many.
enum class EditorKind : int { SingleLine = 1, MultiLine = 2 };

/// One row of the compiled-in catalogue of offered symbologies.
struct SymbologyRow {
    const char *Name;     ///< line shown in the symbology list
    Symbology Id;         ///< zint symbology number
    bool Enabled;         ///< false: the row is skipped when the list is filled
    const char *Charset;  ///< description of the characters the symbology takes
    const char *Example;  ///< example data
    ::EditorKind EditorKind;
    const char *CliName;           ///< its name on the command line
    const char *ShortName;         ///< its name in the readout ("QR", "Micro QR")
    const char *VersionPrefix;     ///< before a version number: "" for QR Code, "M" for Micro QR
    int MaxVersion;                ///< versions are 1 to this
    int MaskCount;                 ///< masks are 0 to this less one
    ErrorCorrection MaxErrorCorrection; ///< levels are L to this
    bool HasEci;                   ///< whether the symbology can mark its character set
    int QuietZoneModules;          ///< the standard quiet zone
};

inline constexpr SymbologyRow SymbologyCatalogue[] = {
    {"Micro QR Code", Symbology::MicroQr, true, "Alphanumeric and/or bytes", "Kelvaro", EditorKind::MultiLine,
     "microqr", "Micro QR", "M", 4, 4, ErrorCorrection::Q, false, 2},
    {"QR Code (ISO 18004)", Symbology::QrCode, true, "Alphanumeric and/or bytes", "Kelvaro Tessaly",
     EditorKind::MultiLine, "qr", "QR", "", 40, 8, ErrorCorrection::H, true, 4},
};

/// The catalogue row of `symbology`; nullptr for one the program does not offer.
const SymbologyRow *SymbologyRowOf(Symbology symbology);

/// One offered symbology at run time, attached to its line of the list.
class CSymbologyItem {
public:
    CSymbologyItem(QString name, Symbology id, QString charset, QString example, ::EditorKind editorKind);
    virtual ~CSymbologyItem();

    const QString Name;
    const Symbology Id;
    const QString Charset;
    const QString Example;
    const ::EditorKind EditorKind;
};
