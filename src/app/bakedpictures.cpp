#include "bakedpictures.h"

#include <QColorSpace>

QImage BakedProgramPicture(const QString &path)
{
    for (int i = 0; i < kBakedPictureCount; ++i) {
        const BakedPicture &baked = kBakedPictures[i];
        if (path != QLatin1String(baked.Path))
            continue;
        QImage image(baked.Bits, baked.Width, baked.Height, baked.BytesPerLine, baked.Format);
        if (baked.Colours)
            image.setColorTable(QList<QRgb>(baked.Colours, baked.Colours + baked.ColourCount));
        image.setDotsPerMeterX(baked.DotsPerMeterX);
        image.setDotsPerMeterY(baked.DotsPerMeterY);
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
