#pragma once

#include <QString>
#include <array>

/// One row of the compiled-in catalogue of offered symbologies.
struct SymbologyRow {
    const char *Name;     ///< line shown in the symbology list
    int Id;               ///< zint symbology number
    bool Enabled;         ///< false: the row is skipped when the list is filled
    const char *Charset;  ///< description of the characters the symbology takes
    const char *Example;  ///< example data
    int EditorKind;       ///< 1 single-line, 2 multi-line
};

inline constexpr int kMicroQr = 97;  // BARCODE_MICROQR
inline constexpr int kQrCode = 58;   // BARCODE_QRCODE

inline constexpr std::array<SymbologyRow, 2> SymbologyCatalogue{{
    {"Micro QR Code", kMicroQr, true, "Alphanumeric and/or bytes", "Kelvaro", 2},
    {"QR Code (ISO 18004)", kQrCode, true, "Alphanumeric and/or bytes", "Kelvaro Tessaly", 2},
}};

/// One offered symbology at run time, attached to its line of the list.
class CSymbologyItem {
public:
    CSymbologyItem(QString name, int id, QString charset, QString example, int editorKind);
    virtual ~CSymbologyItem();

    const QString Name;
    const int Id;
    const QString Charset;
    const QString Example;
    const int EditorKind;
};
