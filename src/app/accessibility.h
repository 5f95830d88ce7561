#pragma once

#include "generation/generationsettings.h"
#include "scan/luminance.h" // ContrastRatio

#include <QColor>
#include <QSize>
#include <QString>

class QPalette;
class QWidget;

/// The smallest contrast ratio for normal text (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

/// `preferred` when it reaches `minimum` contrast against `background`, or
/// when the background is light (the window's light look is stated and kept);
/// otherwise, on a dark background, the colour of the same hue and saturation
/// whose lightness is the nearest to `preferred`'s that does, lighter (white at
/// the end, which always reaches 4.5 there). The result is opaque.
QColor ReadableColour(const QColor &preferred, const QColor &background, double minimum = kReadableContrast);

/// Gives `widget`'s WindowText the readable variant of the colour `preferred`
/// returns for its current palette, now and again whenever its palette
/// changes (a new application palette, a theme switch). `preferred` receives
/// the widget's palette and must not change the widget.
void KeepTextReadable(QWidget *widget, QColor (*preferred)(const QPalette &));

/// "#RRGGBB" of `colour`, for the colour swatches' descriptions.
QString ColourDescription(const QColor &colour);

/// The preview's description: "QR Code holding 'Kelvaro' (7 bytes), 46 × 46
/// pixels", the symbology named as in its list without a parenthesis. A text
/// longer than 60 characters is cut and ends in an ellipsis; line breaks show
/// as spaces. `size` is the framed image's.
QString PreviewDescription(Symbology symbology, const QString &text, int bytes, QSize size);
/// The preview's description when there is no image: "No image: " and `message`.
QString NoPreviewDescription(const QString &message);

/// Gives the main window's controls their accessible names and descriptions
/// and lays the keyboard's Tab order along the window's layout: symbology
/// list, colour swatches, border list and width, zoom column, preview, input
/// pages, editor, Load, example link, the Symbol page's options. Controls are
/// found by objectName; one that is missing is skipped. Safe to call again,
/// and needed again after the editor control was rebuilt.
void MakeWindowReachable(QWidget *window);
