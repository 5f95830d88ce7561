#pragma once

#include "payloads.h"

// The Swiss QR Code of a QR-bill (Swiss Implementation Guidelines for the
// QR-bill, version 2.3) as a content template: its fields are in the template
// table (payloads.cpp), keys iban, cr_name, cr_street, cr_building,
// cr_postcode, cr_town, cr_country, amount, currency, db_* as for the
// creditor, reference, message, billing, alt1, alt2.

/// The rules the QR-bill puts on the symbol: QR Code, error correction M,
/// the Swiss cross in the centre, 46 x 46 mm when printed.
SymbolRules SwissQrBillSymbolRules();

/// The payload "SPC" / "0200" / "1" / ... / "EPD", LF between elements, none
/// after the last. Structured addresses (type S) only. The reference decides
/// its type: empty NON, 27 digits QRR, "RF..." SCOR. An amount is written
/// with two decimals. Fails on any value the guidelines refuse (see the
/// checks in swissqrbill.cpp), naming characters outside the allowed set.
ComposedPayload ComposeSwissQrBill(const PayloadFields &fields);

/// Reads a payload with LF or CR LF separators. nullopt for anything the
/// form cannot show: another version or coding type, combined addresses
/// (type K, refused since November 2025), an ultimate creditor, a reference
/// type that does not fit its reference, more than two alternative schemes.
std::optional<PayloadFields> ParseSwissQrBill(const QString &text);
