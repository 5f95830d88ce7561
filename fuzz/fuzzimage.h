#pragma once

// Pictures for the writer targets: any size the caller allows, a few colours
// from the input, pixels from the rest of it, in one of the formats a writer
// may be handed; and the folder they are written to.

#include "fuzzinput.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

/// An image to write and the pixels a reader must find in the file.
struct FuzzPicture {
    QImage Image;    ///< what the writer is handed
    QImage Expected; ///< the same pixels as Format_RGB888, set byte by byte
};

/// A picture of `width` x `height` in one of several QImage formats, with one
/// to four opaque colours (any RGB value) placed by the remaining input.
inline FuzzPicture MakeFuzzPicture(FuzzInput &in, int width, int height)
{
    static const QImage::Format formats[] = {QImage::Format_RGB888, QImage::Format_RGB32,
                                             QImage::Format_ARGB32, QImage::Format_Indexed8};
    const QImage::Format format = in.Pick(formats);
    QRgb palette[4];
    const int colours = in.Range(1, 4);
    for (int i = 0; i < colours; ++i)
        palette[i] = 0xFF000000u | (in.U32() & 0xFFFFFFu);
    const QByteArray pattern = in.Rest();

    FuzzPicture picture;
    const bool indexed = format == QImage::Format_Indexed8;
    QImage image(width, height, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    QImage expected(width, height, QImage::Format_RGB888);
    FUZZ_CHECK(!image.isNull() && !expected.isNull(), "no memory for the picture");
    if (indexed)
        image.setColorTable(QList<QRgb>(palette, palette + colours));
    qsizetype n = 0;
    for (int y = 0; y < height; ++y) {
        uchar *rgb = expected.scanLine(y);
        for (int x = 0; x < width; ++x, ++n, rgb += 3) {
            const int index = pattern.isEmpty() ? 0 : uchar(pattern[n % pattern.size()]) % colours;
            image.setPixel(x, y, indexed ? uint(index) : palette[index]);
            rgb[0] = uchar(qRed(palette[index]));
            rgb[1] = uchar(qGreen(palette[index]));
            rgb[2] = uchar(qBlue(palette[index]));
        }
    }
    picture.Image = indexed ? image : image.convertToFormat(format);
    picture.Expected = expected;
    return picture;
}

/// The folder the targets write into, made once per process and removed at exit.
inline const QTemporaryDir &FuzzOutputDir()
{
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessaly-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid(), "no temporary folder to write into");
    return dir;
}

/// The names in the output folder: after every write exactly the target.
inline QStringList FuzzOutputFiles()
{
    return QDir(FuzzOutputDir().path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
