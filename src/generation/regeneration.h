#pragma once

#include "symbolgenerator.h"

#include <QImage>
#include <QSize>
#include <QString>

/// What one run of the cycle reports back to the window.
struct RegenerationResult {
    bool Ok = false;        ///< a raster was made and the framed image replaced
    QString Message;        ///< zint's message, empty after a clean success
    QSize RasterSize{0, 0}; ///< the raster before framing, 0 x 0 after a failure
};

/// The state behind the preview: the current zint symbol, the framed image
/// (what export and clipboard take), the preview image and the error flag.
/// Headless: the window owns one and shows what it holds.
class RegenerationCycle {
public:
    GenerationSettings Settings;

    /// Encodes `text` with the current settings. On success the framed image
    /// becomes the raster with a 2-pixel frame in the background colour and the
    /// preview image a copy of it with corner marks; on failure the framed image
    /// keeps its last good picture and the preview image becomes the placard.
    /// GenerationError follows the message: set exactly when it is not empty.
    RegenerationResult Regenerate(const QString &text);

    const QImage &FramedImage() const { return m_framed; }
    const QImage &PreviewImage() const { return m_preview; }
    bool GenerationError() const { return m_generationError; }
    void SetGenerationError(bool error) { m_generationError = error; }
    bool HasSymbol() const { return bool(m_symbol); }

private:
    ZintSymbolPtr m_symbol = NullSymbol();
    QImage m_framed;
    QImage m_preview;
    bool m_generationError = false;
};

/// Makes glibc keep freed image memory in its heap instead of handing it back
/// to the kernel, so the next keystroke's images do not fault in page by page
/// again. Process-wide; the application calls it once at start. Idempotent; a
/// no-op on other C libraries.
void KeepImageMemoryInHeap();

/// The raster inside a 2-pixel frame of `background`: 4 pixels wider and taller.
QImage ComposeFramedImage(const QImage &raster, QSize rasterSize, ColorRef background);

/// "Ready" for an empty message, the message as it is otherwise.
QString StatusText(const QString &message);

/// "Chars - N, Bytes - M": UTF-16 code units and every byte of the UTF-8 form.
QString CountsText(const QString &text);

/// The scale rounded to two places, shortest form, locale's decimal separator:
/// 1.0 reads "1", 0.07 reads "0.07".
QString ScaleText(float scale);

/// "WxH px (scale: S)".
QString ImageSizeText(int width, int height, float scale);
