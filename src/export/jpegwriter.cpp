/*
 * Encodes the framed image as a JPEG in memory and writes it to the target's path; SaveAsJPG gets
 * there through the format table, whose JPG row leads back to WriteJPG.
 */
#include "jpegwriter.h"

#include "codecmodule.h"
#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"

namespace {

QByteArray EncodeJpeg(const QImage &rgb, int dpi, const QString &target)
{
    const CodecTable &codecs = Codecs(target);
    QByteArray bytes;
    QString error;
    // A failed encode throws here, before WriteFileSafely is called.
    if (!codecs.EncodeJpeg(rgb, dpi, bytes, error))
        throw ExportError(WriteErrorMessage(target, error));
    return bytes;
}

} // namespace

void WriteJPG(const ExportTarget &target, const ExportPicture &picture)
{
    // Encoded whole in memory, then put in place by the safe write.
    WriteFileSafely(target.Path, EncodeJpeg(Rgb888ForWriting(picture.Framed, target.Path), picture.Dpi, target.Path),
                    target.Flush);
}
void SaveAsJPG(const QString &path, const QImage &image) { WriteExport(ExportFormat::JPG, path, ExportPicture{image}); }
