#pragma once

#include "generationsettings.h"

struct zint_symbol;

// A QR Code's data mask, chosen as zint 2.11 chooses it, in a fraction of its
// time. zint scores all eight masks by the penalty rules of ISO/IEC 18004
// (runs, 2 x 2 blocks, finder-like patterns, dark share), one module at a
// time; on a batch of small symbols that scoring is the largest part of an
// encoding. Here the symbol is encoded with a provisional mask, which zint
// takes without scoring; the mask is taken off again, the eight candidates
// are scored on whole rows of 64 modules at once, by exactly zint's count,
// and the matrix is rewritten with the best one and its format information.
// The result is the matrix zint makes when it chooses itself, bit for bit
// (tst_maskchoice holds every version and level to that).
//
// zint's count has its own readings of the rules (the edge counts as light
// around a finder-like pattern, a pattern counts once with light on either
// side); another zint version may count otherwise, so the shortcut is taken
// only with the zint it was checked against, and zint chooses otherwise.

/// True when a QR Code encoded with `settings` gets its mask here: a QR Code
/// with the mask left to the encoder, and the zint this was checked against.
bool ChoosesQrMask(const GenerationSettings &settings);

/// The mask zint is told to use for such a symbol before ChooseQrMask.
inline constexpr int kProvisionalQrMask = 0;

/// Rewrites the matrix of `symbol`, a QR Code just encoded with
/// kProvisionalQrMask, with the mask zint 2.11 would have chosen, and its
/// format information. Returns the mask (0 to 7), or -1 when the symbol is no
/// QR Code matrix with that mask (it is then left as it is).
int ChooseQrMask(zint_symbol &symbol);

