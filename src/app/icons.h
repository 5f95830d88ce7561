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
