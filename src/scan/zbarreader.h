#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

// zbar, the scan check's second decoder: another code base with other blind
// spots than ZXing-C++, so that one decoder's miss is not taken for the
// symbol's fault. zbar reads QR Code only, not Micro QR. Re-entrant: each
// call makes its own scanner and image, so any thread may call it.

/// The bytes of each QR Code zbar finds in `grey` (Format_Grayscale8) as it
/// is: dark modules on a light ground only (invert the image for the other
/// polarity). The bytes are the symbol's own, not converted to text. Any
/// other format, or a null image, gives none.
std::vector<QByteArray> ZbarDecode(const QImage &grey);
