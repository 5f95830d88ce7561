/*
 * Formats status bar strings from the values passed in and keeps no state; the image size text
 * gets its scale from ScaleText, so both round alike.
 */
#include "statustexts.h"

#include "symbolgenerator.h"

#include <QLocale>
#include <cmath>

QString StatusText(const QString &message)
{
    return message.isEmpty() ? QStringLiteral("Ready") : message;
}

QString CountsText(const QString &text, const QByteArray &bytes)
{
    return QStringLiteral("Chars - %1, Bytes - %2").arg(text.size()).arg(bytes.size());
}

QString ScaleText(float scale)
{
    // Round half to even on the value times 100, as the status bar always has.
    const long double hundredths = std::nearbyint(static_cast<long double>(scale) * 100.0L);
    const double rounded = double(hundredths * 0.01L);
    // Fifteen significant digits hide the binary error left by the multiplication, so 7 hundredths
    // print as 0.07.
    return QLocale().toString(rounded, 'g', 15);
}

QString ImageSizeText(int width, int height, float scale)
{
    return QStringLiteral("%1x%2 px (scale: %3)").arg(width).arg(height).arg(ScaleText(scale));
}
