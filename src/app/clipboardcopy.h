#pragma once

#include <QImage>

class Dialogs;
class QWidget;

/// Puts `framedImage` on the system clipboard as an image. Refuses with
/// "No image." in a plain box while `generationError` is set (the clipboard
/// keeps its content); shows "Failed copy to clipboard!" in an error box when
/// the copy cannot be made. Never throws.
void CopyImageToClipboard(const QImage &framedImage, bool generationError, Dialogs &dialogs, QWidget *parent);
