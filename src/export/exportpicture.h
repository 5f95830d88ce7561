#pragma once

#include <QImage>
#include <QString>

/// What an export writes: the framed image, as the window shows it without
/// corner marks.
struct ExportPicture {
    QImage Framed;
};

/// A format's writer. `target` is already completed (see WriteExport); the
/// writer encodes the whole file in memory or in a temporary file beside the
/// target and puts it in place only when complete. Failures throw ExportError.
using FormatWriter = void (*)(const QString &target, const ExportPicture &picture);
