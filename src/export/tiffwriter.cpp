#include "tiffwriter.h"

#include "codecmodule.h"
#include "colourmodel.h"
#include "dib.h"
#include "exporterror.h"
#include "exportformat.h"
#include "safefile.h"
#include "generation/transparency.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The tag and type numbers only: libtiff itself is in the codecs' module.
#include <tiff.h>

namespace {

quint32 ReadU32(const uchar *p, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

quint16 ReadU16(const uchar *p, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
}

// TIFFClose reports nothing: when the disk refuses the strip or the directory
// that it writes last, the file simply ends early or its header still links
// to no directory. A complete file links to a directory that lies inside it,
// and the single strip that directory names lies inside it too.
bool IsCompleteTiff(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto size = quint64(bytes.size());
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (size < 8 || (std::memcmp(data, "II", 2) != 0 && std::memcmp(data, "MM", 2) != 0))
        return false;
    const bool big = data[0] == 'M';
    const quint64 directory = ReadU32(data + 4, big);
    if (directory < 8 || directory + 2 > size)
        return false;
    const quint64 entries = ReadU16(data + directory, big);
    if (directory + 2 + entries * 12 + 4 > size)
        return false;
    quint64 stripOffset = 0;
    quint64 stripBytes = 0;
    for (quint64 i = 0; i < entries; ++i) {
        const uchar *entry = data + directory + 2 + i * 12;
        const quint16 tag = ReadU16(entry, big);
        const quint16 type = ReadU16(entry + 2, big);
        const quint64 value = type == TIFF_SHORT ? ReadU16(entry + 8, big) : ReadU32(entry + 8, big);
        if (ReadU32(entry + 4, big) != 1)
            continue;
        if (tag == TIFFTAG_STRIPOFFSETS)
            stripOffset = value;
        else if (tag == TIFFTAG_STRIPBYTECOUNTS)
            stripBytes = value;
    }
    return stripOffset != 0 && stripOffset + stripBytes <= size;
}

} // namespace

void SaveAsTIFF(const QString &path, const QImage &image)
{
    WriteExport(ExportFormat::TIFF, path, ExportPicture{image});
}

void WriteTIFF(const ExportTarget &to, const ExportPicture &picture)
{
    const QString &target = to.Path;
    const CodecTable &codecs = Codecs(target);
    const QImage rgb = Rgb888ForWriting(picture.Framed, target);
    const QImage pixels = picture.Transparent ? WithTransparentBackground(rgb, picture.Background) : rgb;
    const QString cannotOpen = QStringLiteral("Could not open %1 for writing.").arg(target);
    // libtiff needs a path to open, so it writes a temporary file beside the
    // target that replaces the target only when complete. A directory at the
    // target could not be opened as a file: say so before writing anything.
    if (QFileInfo(target).isDir())
        throw ExportError(WithReason(cannotOpen, qt_error_string(EISDIR)));
    SiblingTempFile temp(target);
    if (!temp.Create())
        throw ExportError(WithReason(cannotOpen, temp.ErrorString()));
    // With a see-through background each pixel gets a fourth sample,
    // unassociated alpha.
    const TiffPage page{pixels.width(), pixels.height(), picture.Colours,
                        SamplesOf(picture.Colours) + (picture.Transparent ? 1 : 0), picture.Transparent, picture.Dpi};
    // `pixels` is Format_RGB888 or Format_RGBA8888: both already hold red,
    // green, blue (and alpha) in the order TIFF wants; the copy is there
    // because libtiff may use the buffer it is given as scratch space.
    const bool alpha = pixels.format() == QImage::Format_RGBA8888;
    std::vector<unsigned char> row(size_t(pixels.width()) * size_t(SamplesOf(picture.Colours) + (alpha ? 1 : 0)));
    const auto rowOf = [&](int y) {
        if (picture.Colours == ColourModel::Rgb)
            std::memcpy(row.data(), pixels.constScanLine(y), row.size());
        else
            ConvertRow(pixels.constScanLine(y), pixels.width(), alpha, picture.Colours, row.data());
        return row.data();
    };
    int openError = 0;
    switch (codecs.WriteTiff(QFile::encodeName(temp.FileName()).constData(), page, rowOf, openError)) {
    case TiffOutcome::Written:
        break;
    case TiffOutcome::CannotOpen:
        throw ExportError(WithReason(cannotOpen, qt_error_string(openError ? openError : EIO)));
    case TiffOutcome::RowRefused:
        throw ExportError(QStringLiteral("Complete or error."));
    }
    if (!IsCompleteTiff(temp.FileName()))
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the file could not be completed")));
    temp.Commit(to.Flush);
}
