#pragma once

#include "symbolgenerator.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class LogoImage;
struct StyledSymbol;

/// What one run of the cycle reports back to the window. Ok is true exactly
/// when Message is empty: a failure always carries a message (zint's, or
/// "the symbol could not be made" where zint gave none).
struct RegenerationResult {
    bool Ok = false;        ///< a raster was made and the framed image replaced
    QString Message;        ///< zint's message, empty after a clean success
    QSize RasterSize{0, 0}; ///< the raster before framing, 0 x 0 after a failure
    QByteArray Bytes;       ///< the encoder's bytes for the text (EncoderBytes), made once a run
};

/// The encoding half of the cycle every change ends in: the settings, the
/// current zint symbol and the framed image (what export and clipboard take).
/// Headless: the window and the command line each own one.
class RegenerationCycle {
public:
    GenerationSettings Settings;

    /// Encodes `text` with the current settings. On success the framed image
    /// becomes the raster with a frame of kFramePixels in the background
    /// colour; on failure it keeps its last good picture (empty if there was
    /// none). When it throws (std::bad_alloc) the run counts as failed with
    /// the message "the symbol could not be made".
    const RegenerationResult &Regenerate(const QString &text);

    /// The last run's result; before the first run Ok is false and Message
    /// empty (no image, and no error to show either).
    const RegenerationResult &Last() const { return m_last; }

    const QImage &FramedImage() const { return m_framed; }
    /// The symbol of the last run: encoded after a success, null before the first run.
    const zint_symbol *Symbol() const { return m_symbol.get(); }
    /// True when the last run succeeded: the symbol is the framed image's.
    bool Succeeded() const { return m_last.Ok; }
    /// True when the last run left a message (the window's GenerationError);
    /// false before the first run. Always !Succeeded() after a run.
    bool Failed() const { return !m_last.Message.isEmpty(); }
    /// The styled picture of the last successful run; null when the style
    /// was plain (the picture is zint's) or the run failed.
    const std::shared_ptr<const StyledSymbol> &Styled() const { return m_styled; }
    /// What the style of the last successful run costs, for the readout
    /// ("logo covers 14 % of the symbol, ..."); empty without a logo.
    const QString &StyleNote() const { return m_styleNote; }

private:
    /// The styled half of a run (regeneration_style.cpp): draws the symbol
    /// with Settings.Style in place of zint's `raster`. False, with the
    /// reason in `message`, when the logo cannot be read or does not fit.
    bool ApplyStyle(const QString &text, const QImage &raster, QString &message);
    ZintSymbolPtr m_symbol = NullSymbol();
    QImage m_framed;
    RegenerationResult m_last;
    std::shared_ptr<const StyledSymbol> m_styled;
    QString m_styleNote;
    /// The last logo read, by its path and the file's time and size, so that
    /// typing does not read it again.
    QString m_logoKey;
    std::shared_ptr<const LogoImage> m_logo;
};

/// Holds the Swiss cross of `settings.Rules` to the error budget of `symbol`,
/// just encoded from `text` with `settings`: the modules it hides counted
/// against each block's error correction. Where neither the settings nor the
/// rules fix the level, the symbol is encoded again at the next levels up and
/// the lowest that holds is kept (its raster in `raster` when one is given;
/// the modules only when it is null). True, with `note` ("Swiss cross covers
/// 3 % of the symbol, ..."), when the cross fits; false, with the reason in
/// `message` (the cross would cover fixed patterns, or hides more codewords
/// of a block than it corrects), when it cannot.
bool HoldSwissCrossToBudget(ZintSymbolPtr &symbol, const GenerationSettings &settings, const QString &text,
                            QImage *raster, QString &message, QString &note);

/// `framed` becomes `raster` inside a frame of kFramePixels (2) of
/// `background`: 4 pixels wider and taller, RGB888. An image that nobody else holds and already has
/// that size keeps its memory. Throws std::bad_alloc when memory runs out.
void ComposeFramedImage(QImage &framed, const QImage &raster, ColorRef background);

/// The same, as a new image.
QImage ComposeFramedImage(const QImage &raster, ColorRef background);

/// Makes `image` an RGB888 image of `size` that may be written over. While
/// typing the size mostly stays, so an image that nobody else holds keeps its
/// pixel memory (a fresh image of a megabyte or more costs its page faults on
/// every keystroke); otherwise the old image is let go before the new one is
/// made, so the two are never alive together. The pixels are left undefined.
/// Throws std::bad_alloc when the memory cannot be had.
void MakeWritableImage(QImage &image, QSize size);

/// Fixes glibc's malloc thresholds above any image the program makes, so
/// that the memory of one regeneration (raster, framed image, encoded file)
/// stays in the heap for the next instead of being given back and faulting
/// in again. Process-wide: the window and the command line call it once at
/// start-up; a no-op on other C libraries.
void KeepImageMemoryInHeap();
