#pragma once

#include <QApplication>
#include <QIcon>
#include <QPixmap>

/// An icon from the desktop's theme when it has `themeName`, otherwise the
/// program's own compiled-in ":/icons/<name>.png", so no button is ever blank.
QIcon ProgramIcon(const char *name, const char *themeName = nullptr);

/// The program's own icon, for its windows: the desktop theme's "tessaly"
/// when there is a theme, otherwise the compiled-in mark.
QIcon ProgramWindowIcon();

/// A colour button's swatch: 16 by 16 pixels, a light grey rim around
/// `colour`. The icon draws itself, and keeps the one picture it needs: Qt's
/// own icons would leave a picture in the process-wide pixmap cache for each
/// colour ever chosen, under a key that nothing asks for once the icon is
/// replaced, and that cache keeps them until it holds 10 MiB.
QIcon ColourSwatchIcon(const QColor &colour);

/// The swatch's 16-pixel picture: `colour` inside a light grey edge.
QPixmap ColourSwatchPicture(const QColor &colour);

/// Makes the compiled-in pictures (":/icons/...") available; idempotent.
void InitProgramResources();

/// One of the program's compiled-in PNG pictures, read by Qt's own PNG reader
/// without asking the image plug-ins (which would load them all).
QPixmap ReadProgramPicture(const QString &path);

/// Gives `app` its chosen style with the menu bar's and tool bars' extension
/// arrows made when first drawn rather than when the bars are made, and
/// Fusion's group box frame drawn from its picture read as ReadProgramPicture
/// reads it; every pixel as the style draws them.
void DeferExtensionIcons(QApplication &app);
