#include "sequencepicture.h"

#include <QPainter>
#include <algorithm>

ExportPicture SideBySide(const std::vector<ExportPicture> &pictures)
{
    if (pictures.empty())
        return ExportPicture();
    ExportPicture joined = pictures.front();
    VectorSymbol &v = joined.Vector;
    v.Width = -kSequenceGapModules;
    v.Height = 0;
    int framedWidth = 0, framedHeight = 0;
    for (const ExportPicture &p : pictures) {
        v.Width += p.Vector.Width + kSequenceGapModules;
        v.Height = std::max(v.Height, p.Vector.Height);
        framedWidth += p.Framed.width();
        framedHeight = std::max(framedHeight, p.Framed.height());
    }
    // The cross of a payment code is no part of a sequence, nor is a style's
    // drawing of the first symbol: the joined grid is what the sequence is.
    v.CrossModules = 0.0;
    joined.Styled = nullptr;
    v.Dark.assign(size_t(std::max(v.Width, 0)) * size_t(v.Height), 0);
    int left = 0;
    for (const ExportPicture &p : pictures) {
        for (int y = 0; y < p.Vector.Height; ++y)
            for (int x = 0; x < p.Vector.Width; ++x)
                v.Dark[size_t(y) * size_t(v.Width) + size_t(left + x)] = p.Vector.IsDark(x, y);
        left += p.Vector.Width + kSequenceGapModules;
    }
    // Framed images are 2 pixels a module at zoom 1: the gap scales with them.
    const int gapPixels = pictures.front().Vector.Width > 0
        ? kSequenceGapModules * pictures.front().Framed.width() / pictures.front().Vector.Width
        : 0;
    framedWidth += gapPixels * int(pictures.size() - 1);
    QImage framed(framedWidth, framedHeight, QImage::Format_RGB888);
    framed.fill(ToQColor(joined.Background));
    QPainter painter(&framed);
    int x = 0;
    for (const ExportPicture &p : pictures) {
        painter.drawImage(x, 0, p.Framed);
        x += p.Framed.width() + gapPixels;
    }
    painter.end();
    joined.Framed = framed;
    return joined;
}
