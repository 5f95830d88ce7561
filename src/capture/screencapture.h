#pragma once

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <chrono>
#include <vector>

// A still of the whole screen (every monitor), for reading the symbols on it.
// Needs a QGuiApplication (not QtWidgets): the window and the command line
// both use it, on the GUI thread only.

/// How the screen is taken.
enum class CaptureMethod {
    QtGrab, ///< QScreen::grabWindow(0) on every screen (X11 and the others Qt can grab)
    Portal, ///< org.freedesktop.portal.Screenshot over the D-Bus session bus (Wayland)
};

enum class CaptureError {
    None,
    NoPortal, ///< no screenshot portal answers (no session bus, no service)
    Refused,  ///< the portal or the user said no
    TimedOut, ///< the portal did not answer in time
    Failed,   ///< anything else: an empty grab, an unreadable file, a D-Bus error
};

/// One monitor's picture: its geometry in logical (device-independent)
/// pixels of the virtual desktop, its picture in device pixels.
struct ScreenPart {
    QRect Geometry;
    QImage Image;
};

/// The still of the virtual desktop. Image is in device pixels, its
/// devicePixelRatio() set: a logical pixel of the desktop is Ratio() device
/// pixels on each side. A failed capture has a null Image and says why.
struct ScreenStill {
    QImage Image;
    QRect Geometry; ///< the virtual desktop in logical pixels; Image covers it whole
    CaptureError Error = CaptureError::None;
    QString ErrorText; ///< one sentence for the user, empty exactly when Error is None

    bool Ok() const { return Error == CaptureError::None && !Image.isNull(); }
    /// Device pixels per logical pixel (1 for a null image).
    qreal Ratio() const;
    /// `logical` (desktop coordinates) in the Image's pixels, clipped to it;
    /// rounded outwards, so that a region never loses a partly covered pixel.
    /// Empty when the region misses the desktop or is empty.
    QRect DeviceRect(const QRect &logical) const;
    /// The part of Image under `logical`, at device resolution; null when
    /// DeviceRect is empty.
    QImage Region(const QRect &logical) const;
};

struct CaptureOptions {
    /// How long the portal may take, the user's consent included. Qt's grab
    /// is synchronous and takes no time limit.
    std::chrono::milliseconds PortalTimeout{60000};
};

/// The method for the platform plugin in use (QGuiApplication::platformName())
/// and the environment. A Wayland plugin takes the portal. So does an X11
/// client of Xwayland (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland"):
/// the root window of Xwayland shows the X11 clients only. Anything else
/// (X11, offscreen, Windows, macOS) takes Qt's grab.
CaptureMethod CaptureMethodFor(const QString &platformName, const QProcessEnvironment &environment);

/// The pictures of several monitors in one image at the highest
/// device-pixel ratio among them (a monitor at a lower ratio is scaled up, so
/// that a 200 % monitor keeps every pixel). The parts are placed by their
/// logical geometry; the desktop's uncovered pixels are black. No parts, or
/// parts whose images are all null, give a Failed still.
ScreenStill ComposeStill(const std::vector<ScreenPart> &parts);

/// The whole screen, by CaptureMethodFor the running application. Qt's grab
/// answers at once; the portal runs a local event loop until it answers,
/// refuses or times out. Every failure is a still with Error set and a
/// sentence saying what to do.
ScreenStill CaptureScreen(const CaptureOptions &options = {});

/// The virtual desktop's logical geometry: the union of every screen's.
QRect VirtualDesktopGeometry();
