#pragma once

#include "payloads.h"

// The SEPA credit transfer code of the European Payments Council's
// guidelines EPC069-12 ("BCD"), as a content template: its fields are in the
// template table (payloads.cpp), keys version, charset, bic, name, iban,
// amount, purpose, reference, text, info.

/// The rules EPC069-12 puts on the symbol: QR Code, error correction M,
/// version 13 at most, 331 bytes of content at most.
SymbolRules EpcSymbolRules();

/// The payload: the elements one a line, LF between them, none after the
/// last element present. Character set "ISO 8859-1" gives its characters as
/// single bytes (the text holds them as TextForBytes does). Fails on an IBAN,
/// BIC, creditor reference or amount that does not check, a BIC missing where
/// it is required (version 001; version 002 outside the EEA), a reference
/// together with a text, a value longer than its element allows, a character
/// the character set lacks, and a payload over 331 bytes.
ComposedPayload ComposeEpc(const PayloadFields &fields);

/// Reads a payload with LF or CR LF line ends (one final line end allowed),
/// version 001 or 002, character set 1 or 2; nullopt for anything else.
/// Values are returned as they stand, whether or not they check.
std::optional<PayloadFields> ParseEpc(const QString &text);
