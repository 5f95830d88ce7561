#include "tiffwriter.h"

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

#include <tiffio.h>

namespace {

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// `alpha`: one more sample per pixel, unassociated alpha (the colour
/// samples are not multiplied by it). `model`: RGB, a gray level
/// (MinIsBlack) or CMYK inks (Separated, InkSet CMYK).
void SetTags(TIFF *tif, int width, int height, bool alpha, ColourModel model, int dpi)
{
    char pageName[32];
    std::snprintf(pageName, sizeof pageName, "Page %d", 1);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, SamplesOf(model) + (alpha ? 1 : 0));
    if (alpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(0xFFFFFFFF));
    switch (model) {
    case ColourModel::Rgb:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        break;
    case ColourModel::Gray:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        break;
    case ColourModel::Cmyk:
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
        break;
    }
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const double resolution = dpi > 0 ? double(dpi) : 100.0;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, resolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, resolution);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, 1, 1);
    TIFFSetField(tif, TIFFTAG_PAGENAME, pageName);
}

/// `pixels` is Format_RGB888 or Format_RGBA8888.
void WriteRows(TIFF *tif, const QImage &pixels, ColourModel model)
{
    // Both formats already hold red, green, blue (and alpha) in the order
    // TIFF wants; the copy is there because libtiff may use the buffer it is
    // given as scratch space.
    const bool alpha = pixels.format() == QImage::Format_RGBA8888;
    const size_t samples = size_t(SamplesOf(model) + (alpha ? 1 : 0));
    std::vector<unsigned char> row(size_t(pixels.width()) * samples);
    for (int y = 0; y < pixels.height(); ++y) {
        if (model == ColourModel::Rgb)
            std::memcpy(row.data(), pixels.constScanLine(y), row.size());
        else
            ConvertRow(pixels.constScanLine(y), pixels.width(), alpha, model, row.data());
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == -1)
            throw ExportError(QStringLiteral("Complete or error."));
    }
}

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
    {
        errno = 0;
        TiffPtr tif(TIFFOpen(QFile::encodeName(temp.FileName()).constData(), "w"), &TIFFClose);
        if (!tif)
            throw ExportError(WithReason(cannotOpen, qt_error_string(errno ? errno : EIO)));
        SetTags(tif.get(), pixels.width(), pixels.height(), picture.Transparent, picture.Colours, picture.Dpi);
        WriteRows(tif.get(), pixels, picture.Colours);
    }
    if (!IsCompleteTiff(temp.FileName()))
        throw ExportError(WriteErrorMessage(target, QStringLiteral("the file could not be completed")));
    temp.Commit(to.Flush);
}
