#include "clipboardcopy.h"

#include "dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CopyImageToClipboard(const QImage &framedImage, bool generationError, Dialogs &dialogs, QWidget *parent)
{
    if (generationError) {
        dialogs.ShowMessage(parent, QStringLiteral("No image."));
        return;
    }
    bool copied = false;
    try {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QImage copy = framedImage.copy();
        if (clipboard && !copy.isNull()) {
            clipboard->setImage(copy);
            const QMimeData *data = clipboard->mimeData();
            copied = data && data->hasImage();
        }
    } catch (...) {
        copied = false;
    }
    if (!copied)
        dialogs.ShowError(parent, QStringLiteral("Failed copy to clipboard!"));
}
