#pragma once

#include "capture/screencapture.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Dialogs;
class QWidget;
class ScreenPicker;

/// "Read from screen": the window steps aside (it is hidden), a still of the
/// whole screen is taken once the desktop has redrawn what the window
/// covered, and a ScreenPicker over every monitor shows it. The region picked
/// is handed to `read`, the window's reading of an opened image, after the
/// window is back. A failed capture is shown in an error box; a cancel
/// changes nothing. The window comes back on every path, exceptions included.
class ScreenReadCommand : public QObject {
    Q_OBJECT
public:
    /// `read(image, source)` reads `image` as an opened image is read, with
    /// `source` naming it in messages. `window` and `dialogs` must outlive
    /// the command.
    using Reader = std::function<void(const QImage &image, const QString &source)>;
    ScreenReadCommand(QWidget &window, Dialogs &dialogs, Reader read);
    ~ScreenReadCommand() override;

    /// Starts a read; does nothing while one is under way.
    void Start();
    /// Whether a read is under way (the window is aside).
    bool Running() const { return m_running; }

    /// How long the window is given to leave the screen before the still is
    /// taken: a compositor fades it out, other windows redraw what it hid.
    static constexpr int kStepAsideMs = 300;

private:
    void TakeStill();
    void ShowPickers();
    void Picked(const QRect &region);
    void ClosePickers();
    void BringWindowBack();
    template <typename F> void Guarded(F &&step);

    QWidget &m_window;
    Dialogs &m_dialogs;
    Reader m_read;
    CaptureOptions m_options;
    ScreenStill m_still;
    std::vector<std::unique_ptr<ScreenPicker>> m_pickers;
    bool m_running = false;
};
