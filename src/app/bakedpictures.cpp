/*
 * Finds pictures by resource path in a constant table and rebuilds each as a QImage from its
 * stored fields, with no PNG decoding at run time.
 */
#include "bakedpictures.h"

#include <QColorSpace>

const BakedPicture *FindBakedPicture(const QString &path)
{
    for (int i = 0; i < kBakedPictureCount; ++i) {
        // The match is exact and case-sensitive; the first of two equal paths wins.
        if (path == QLatin1String(kBakedPictures[i].Path))
            return &kBakedPictures[i];
    }
    return nullptr;
}

QImage BakedProgramPicture(const QString &path)
{
    if (const BakedPicture *found = FindBakedPicture(path)) {
        const BakedPicture &baked = *found;
        // This constructor borrows Bits without copying, so the array must outlive every image
        // sharing it.
        QImage image(baked.Bits, baked.Width, baked.Height, baked.BytesPerLine, baked.Format);
        if (baked.Colours)
            image.setColorTable(QList<QRgb>(baked.Colours, baked.Colours + baked.ColourCount));
        image.setDotsPerMeterX(baked.DotsPerMeterX);
        image.setDotsPerMeterY(baked.DotsPerMeterY);
        // fromRawData also borrows its bytes, hence the explicit size.
        if (baked.Profile)
            image.setColorSpace(QColorSpace::fromIccProfile(QByteArray::fromRawData(baked.Profile, baked.ProfileSize)));
        image.setDevicePixelRatio(baked.DevicePixelRatio);
        return image;
    }
    return {};
}

QStringList BakedPicturePaths()
{
    QStringList paths;
    for (int i = 0; i < kBakedPictureCount; ++i)
        paths.push_back(QLatin1String(kBakedPictures[i].Path));
    return paths;
}
