/*
 * Turns one picture into a single clipboard entry holding a raster image and, where one can be
 * made, an SVG, then reads the clipboard back to learn whether the copy took.
 */
#include "clipboardcopy.h"

#include "dialogs.h"
#include "export/styledvector.h"
#include "export/vectorwriters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

void CopyImageToClipboard(const ExportPicture &picture, bool generationError, Dialogs &dialogs, QWidget *parent)
{
    if (generationError) {
        dialogs.ShowMessage(parent, QStringLiteral("No image."));
        return;
    }
    bool copied = false;
    try {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A null copy skips the block below and so ends in the error box.
        const QImage copy = picture.Framed.copy();
        if (clipboard && !copy.isNull()) {
            auto data = std::make_unique<QMimeData>();
            data->setImageData(copy);
            const QByteArray svg = PictureSvg(picture);
            if (!svg.isEmpty())
                data->setData(QString::fromLatin1(kSvgMimeType), svg);
            // The clipboard takes the data over.
            clipboard->setMimeData(data.release());
            // setMimeData reports no result, so success is judged by what the clipboard now holds.
            const QMimeData *held = clipboard->mimeData();
            copied = held && held->hasImage();
        }
    } catch (...) {
        copied = false;
    }
    if (!copied)
        dialogs.ShowError(parent, QStringLiteral("Failed copy to clipboard!"));
}
