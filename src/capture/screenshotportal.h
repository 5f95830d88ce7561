#pragma once

#include "screencapture.h"

#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <chrono>

/// What the screenshot portal gave.
struct PortalScreenshot {
    QImage Image;      ///< the picture in the portal's pixels; null on failure
    CaptureError Error = CaptureError::None;
    QString ErrorText; ///< one sentence for the user, empty exactly when Error is None
};

/// Asks org.freedesktop.portal.Screenshot on `bus` for the whole screen, not
/// interactive (the region is picked afterwards, in the program), and waits
/// in a local event loop for the Request's Response signal:
/// - response 0 with a "uri" of a local file: the image in it. The file was
///   written for this request and is removed once read (only when it is a
///   plain file no older than the request).
/// - response 1 (cancelled by the user) or 2 (refused): Refused.
/// - no answer within `timeout` (the request is closed): TimedOut.
/// - no bus, no portal service or no Screenshot interface: NoPortal.
/// `parentWindow` is the portal's window identifier ("x11:HEX"), or empty.
PortalScreenshot TakePortalScreenshot(const QDBusConnection &bus, std::chrono::milliseconds timeout,
                                      const QString &parentWindow = QString());
