/*
 * Takes one still of the whole desktop and cuts regions given in logical coordinates out of it.
 * The platform and environment decide between the desktop portal and Qt's own grab, and both
 * routes pass their pictures through the same composing step, which settles a common pixel ratio
 * and the desktop's bounds. Looking up a region depends on that ratio and those bounds describing
 * the same image. A failure travels back as a still with an error code and a sentence.
 */
#include "screencapture.h"

#include "screenshotportal.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

qreal ScreenStill::Ratio() const
{
    return Image.isNull() ? 1.0 : Image.devicePixelRatio();
}

QRect ScreenStill::DeviceRect(const QRect &logical) const
{
    if (Image.isNull() || logical.isEmpty())
        return {};
    const qreal ratio = Ratio();
    // The desktop's origin need not be (0,0): with a monitor left of the primary one it can be
    // (-1920,0), and the logical point (0,0) then lies 1920 logical pixels into the image.
    const QRectF shifted = QRectF(logical.translated(-Geometry.topLeft()));
    const QPoint topLeft(int(std::floor(shifted.left() * ratio)), int(std::floor(shifted.top() * ratio)));
    const QPoint bottomRight(int(std::ceil((shifted.left() + shifted.width()) * ratio)),
                             int(std::ceil((shifted.top() + shifted.height()) * ratio)));
    // QRect's bottom right corner is inclusive, hence the minus one. At ratio 1.5 a 3x3 region at
    // (1,1) spans 1.5 to 6, is widened to 1 to 6 and gives the pixels 1 to 5, five on each side.
    return QRect(topLeft, bottomRight - QPoint(1, 1)).intersected(Image.rect());
}

QImage ScreenStill::Region(const QRect &logical) const
{
    const QRect device = DeviceRect(logical);
    if (device.isEmpty())
        return {};
    QImage region = Image.copy(device);
    region.setDevicePixelRatio(Ratio());
    return region;
}

CaptureMethod CaptureMethodFor(const QString &platformName, const QProcessEnvironment &environment)
{
    // A prefix test, so that plugin names such as "wayland-egl" match too.
    if (platformName.startsWith(QLatin1String("wayland")))
        return CaptureMethod::Portal;
    if (platformName == QLatin1String("xcb")
        && (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
            || environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")))
        return CaptureMethod::Portal;
    return CaptureMethod::QtGrab;
}

ScreenStill ComposeStill(const std::vector<ScreenPart> &parts)
{
    ScreenStill still;
    QRect desktop;
    qreal ratio = 1.0;
    for (const ScreenPart &part : parts) {
        if (part.Image.isNull() || part.Geometry.isEmpty())
            continue;
        desktop |= part.Geometry;
        // Starts from 1.0, so the common ratio never drops below it. A picture 3840 wide for a
        // monitor 1920 logical pixels wide raises it to 2, and a neighbour at ratio 1 is then
        // drawn at double size.
        ratio = std::max(ratio, qreal(part.Image.width()) / part.Geometry.width());
    }
    if (desktop.isEmpty()) {
        still.Error = CaptureError::Failed;
        still.ErrorText = QStringLiteral("The screen could not be taken: the picture is empty.");
        return still;
    }
    // A single monitor is passed through untouched; several are drawn into
    // one image, each scaled to the common ratio.
    if (parts.size() == 1 && parts.front().Image.width() == qRound(desktop.width() * ratio)) {
        still.Image = parts.front().Image.convertToFormat(QImage::Format_RGB32);
    } else {
        still.Image = QImage(QSize(qRound(desktop.width() * ratio), qRound(desktop.height() * ratio)),
                             QImage::Format_RGB32);
        still.Image.fill(Qt::black);
        QPainter painter(&still.Image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const ScreenPart &part : parts) {
            if (part.Image.isNull() || part.Geometry.isEmpty())
                continue;
            QImage image = part.Image;
            image.setDevicePixelRatio(1.0);
            // The image's own ratio is still 1 while painting, so positions are plain device
            // pixels: at ratio 2 a monitor 1920 logical pixels to the right starts at 3840.
            const QPointF at = QPointF(part.Geometry.topLeft() - desktop.topLeft()) * ratio;
            painter.drawImage(QRectF(at, QSizeF(part.Geometry.size()) * ratio), image);
        }
    }
    // Set only after the painter is gone; set earlier, the painter would scale its coordinates by
    // the ratio a second time.
    still.Image.setDevicePixelRatio(ratio);
    still.Geometry = desktop;
    return still;
}

QRect VirtualDesktopGeometry()
{
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    return desktop;
}

namespace {

ScreenStill Failed(CaptureError error, const QString &text)
{
    ScreenStill still;
    still.Error = error;
    still.ErrorText = text;
    return still;
}

ScreenStill GrabWithQt()
{
    std::vector<ScreenPart> parts;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QPixmap grab = screen->grabWindow(0);
        parts.push_back({screen->geometry(), grab.toImage()});
    }
    // A monitor whose grab is null is skipped and stays black; the still fails only when no
    // monitor gave a picture.
    ScreenStill still = ComposeStill(parts);
    if (!still.Ok())
        still.ErrorText = QStringLiteral("The screen could not be taken: the %1 platform gave an empty picture.")
                              .arg(QGuiApplication::platformName());
    return still;
}

ScreenStill TakeThroughPortal(const CaptureOptions &options)
{
    const PortalScreenshot shot = TakePortalScreenshot(QDBusConnection::sessionBus(), options.PortalTimeout);
    if (shot.Error != CaptureError::None)
        return Failed(shot.Error, shot.ErrorText);
    // The portal's picture covers the whole desktop in device pixels.
    QRect desktop = VirtualDesktopGeometry();
    // Without any screen geometry the picture's own size stands in, which makes the ratio 1.
    if (desktop.isEmpty())
        desktop = shot.Image.rect();
    ScreenStill still = ComposeStill({ScreenPart{desktop, shot.Image}});
    return still;
}

} // namespace

ScreenStill CaptureScreen(const CaptureOptions &options)
{
    // Has to come first, as the platform name and the screen list belong to the running
    // application.
    if (!QGuiApplication::instance())
        return Failed(CaptureError::Failed, QStringLiteral("The screen cannot be taken without a display."));
    switch (CaptureMethodFor(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment())) {
    case CaptureMethod::Portal:
        return TakeThroughPortal(options);
    case CaptureMethod::QtGrab:
        break;
    }
    return GrabWithQt();
}
