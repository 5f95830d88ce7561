#pragma once

#include <QString>

// The status bar's texts, as the regeneration cycle writes them.

/// "Ready" for an empty message, the message as it is otherwise.
QString StatusText(const QString &message);

/// "Chars - N, Bytes - M": UTF-16 code units of `text` and every byte of
/// `bytes`, its encoder bytes (EncoderBytes).
QString CountsText(const QString &text, const QByteArray &bytes);

/// The scale rounded to two places, shortest form, locale's decimal separator:
/// 1.0 reads "1", 0.07 reads "0.07".
QString ScaleText(float scale);

/// "WxH px (scale: S)".
QString ImageSizeText(int width, int height, float scale);
