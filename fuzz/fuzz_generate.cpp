// GenerateSymbol with any text and any settings the window can hold.
//
// Every run ends in a raster or in a message, never in a crash: on success
// the message is empty and the raster a 24-bit image (or 0 x 0); on failure
// the message says why and the caller's image is untouched. The framed image
// is then always the raster plus a 2-pixel frame.
//
// Input: symbology, background, foreground, whitespace, height, border kind,
// border width, rotation, error correction, version, mask, character set,
// quiet zone, scale, the text's reading (see FuzzInput::Text),
// then the text.
#include "fuzzinput.h"
#include "generation/regeneration.h"
#include "generation/symbolgenerator.h"
#include "generation/symbologycatalogue.h"

#include <zint.h>

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    static const int rotations[] = {0, 90, 180, 270};
    static const BorderKind borderKinds[] = {BorderKind::None, BorderKind::TopAndBottom, BorderKind::All};
    GenerationSettings settings;
    settings.Symbology = SymbologyCatalogue[size_t(in.Range(0, int(std::size(SymbologyCatalogue)) - 1))].Id;
    settings.BackgroundColor = in.U32();
    settings.ForegroundColor = in.U32();
    settings.WhitespaceWidth = in.Range(0, 20);
    settings.BarcodeHeight = in.Range(1, 200);
    settings.BorderKind = in.Pick(borderKinds);
    settings.BorderWidth = in.Range(1, 10);
    settings.Rotation = in.Pick(rotations);
    static const ErrorCorrection levels[] = {ErrorCorrection::Auto, ErrorCorrection::L, ErrorCorrection::M,
                                             ErrorCorrection::Q, ErrorCorrection::H};
    settings.ErrorCorrection = in.Pick(levels);
    settings.Version = in.Range(0, 40);
    settings.Mask = in.Range(-1, 7);
    settings.CharacterSet = in.Range(0, 1) ? CharacterSet::Utf8Eci : CharacterSet::DataMode;
    settings.QuietZone = in.Range(0, 1) ? QuietZone::Standard : QuietZone::None;
    // Any value of the zoom's range, not only its hundredths.
    settings.Scale = 0.01f + 1.99f * float(in.U16()) / 65535.0f;
    const uint8_t how = in.Byte();
    const QString text = in.Text(in.Rest(), how);

    ZintSymbolPtr symbol = NullSymbol();
    const QImage sentinel(1, 1, QImage::Format_RGB888);
    QImage raster = sentinel;
    QString message = QStringLiteral("not written");
    const bool ok = GenerateSymbol(symbol, settings, text, raster, message);
    FUZZ_CHECK(symbol, "no symbol after a run");
    if (ok) {
        FUZZ_CHECK(message.isEmpty(), "a success with a message");
        FUZZ_CHECK(raster.isNull() ? raster.size() == QSize(0, 0)
                                   : raster.format() == QImage::Format_RGB888,
                   "a success without a 24-bit raster");
        FUZZ_CHECK(raster.size() == QSize(symbol->bitmap_width, symbol->bitmap_height),
                   "the raster is not the size zint drew");
        const QImage framed = ComposeFramedImage(raster, settings.BackgroundColor);
        FUZZ_CHECK(framed.size() == raster.size() + QSize(4, 4), "the frame is not 2 pixels each way");
    } else {
        FUZZ_CHECK(!message.isEmpty(), "a failure without a message");
        FUZZ_CHECK(raster.constBits() == sentinel.constBits(), "a failure replaced the caller's image");
    }
    return 0;
}
