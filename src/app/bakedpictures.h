#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

/// One of the program's small pictures as Qt's PNG reader decodes its file,
/// decoded when the program is built (resources/bake-pictures.cpp).
struct BakedPicture {
    const char *Path; ///< its resource path, ":/icons/..."
    QImage::Format Format;
    int Width;
    int Height;
    int BytesPerLine;
    const uchar *Bits;
    const QRgb *Colours; ///< the colour table, or null
    int ColourCount;
    int DotsPerMeterX;
    int DotsPerMeterY;
    const char *Profile; ///< the ICC colour profile, or null
    int ProfileSize;
    double DevicePixelRatio; ///< as the reader sets it from the file's name
};

extern const BakedPicture kBakedPictures[];
extern const int kBakedPictureCount;

/// The baked picture at resource `path`, or null.
const BakedPicture *FindBakedPicture(const QString &path);

/// The picture at resource `path` as its PNG file reads, when it was baked;
/// otherwise a null image. Its pixels are the program's read-only data until
/// the image is changed.
QImage BakedProgramPicture(const QString &path);

/// The resource paths of every baked picture.
QStringList BakedPicturePaths();
