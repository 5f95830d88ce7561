#pragma once

// What must hold in the window after any command, whatever came before:
// the status bar tells the truth about the last regeneration and the text.

#include "generation/statustexts.h"
#include "windowfixture.h"

#include <QRegularExpression>

/// Empty when the window is consistent, otherwise what is wrong:
/// - the error flag is set exactly when panel 0 does not read "Ready";
/// - panel 1 reads "WxH px (scale: S)" with S the current scale, and W x H is
///   the framed image less its 2-pixel frame after a success, 0 x 0 after a
///   failure; the preview then shows the framed image, or the placard;
/// - panel 2 counts the editor's text: UTF-16 units and UTF-8 bytes.
inline QString WindowInconsistency(const WindowFixture &f)
{
    const TfrmBarcode &form = *f.form;
    const QString status = f.panel(0);
    const bool ready = status == QLatin1String("Ready");
    if (form.GenerationError() == ready)
        return QStringLiteral("error flag %1 while panel 0 reads \"%2\"")
            .arg(form.GenerationError() ? QLatin1String("set") : QLatin1String("clear"), status);

    static const QRegularExpression sizeText(QStringLiteral("^(\\d+)x(\\d+) px \\(scale: (.+)\\)$"));
    const QString sizePanel = f.panel(1);
    const QRegularExpressionMatch match = sizeText.match(sizePanel);
    if (!match.hasMatch())
        return QStringLiteral("panel 1 reads \"%1\"").arg(sizePanel);
    const QSize shown(match.captured(1).toInt(), match.captured(2).toInt());
    if (match.captured(3) != ScaleText(form.Settings().Scale))
        return QStringLiteral("panel 1 \"%1\" for scale %2").arg(sizePanel).arg(double(form.Settings().Scale));
    if (ready) {
        const QSize raster = form.FramedImage().size() - QSize(4, 4);
        if (form.FramedImage().isNull() || shown != raster)
            return QStringLiteral("panel 1 \"%1\" for a framed image of %2x%3")
                .arg(sizePanel)
                .arg(form.FramedImage().width())
                .arg(form.FramedImage().height());
        if (form.PreviewImage().size() != form.FramedImage().size())
            return QStringLiteral("the preview is not the framed image's size");
    } else {
        if (shown != QSize(0, 0))
            return QStringLiteral("panel 1 \"%1\" after a failure").arg(sizePanel);
        if (form.PreviewImage().isNull())
            return QStringLiteral("no placard after a failure");
    }

    const QString text = form.InputEdit().GetText();
    const QString counts = QStringLiteral("Chars - %1, Bytes - %2").arg(text.size()).arg(text.toUtf8().size());
    if (f.panel(2) != counts)
        return QStringLiteral("panel 2 reads \"%1\" for a text of %2").arg(f.panel(2), counts);
    return QString();
}
