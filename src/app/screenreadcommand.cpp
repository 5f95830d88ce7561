#include "screenreadcommand.h"

#include "application.h"
#include "dialogs.h"
#include "screenpicker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

ScreenReadCommand::ScreenReadCommand(QWidget &window, Dialogs &dialogs, Reader read)
    : m_window(window), m_dialogs(dialogs), m_read(std::move(read))
{
}

ScreenReadCommand::~ScreenReadCommand() = default;

template <typename F> void ScreenReadCommand::Guarded(F &&step)
{
    // Whatever a step throws, the window is back before the error is shown.
    try {
        step();
    } catch (...) {
        ClosePickers();
        BringWindowBack();
        ShowCurrentException(&m_dialogs, &m_window);
    }
}

void ScreenReadCommand::Start()
{
    if (m_running)
        return;
    m_running = true;
    m_window.hide();
    // A timer, not a sleep: the event loop runs meanwhile, so the windows
    // below (this program's too) repaint before the still is taken.
    QTimer::singleShot(kStepAsideMs, this, [this] { Guarded([this] { TakeStill(); }); });
}

void ScreenReadCommand::TakeStill()
{
    m_still = CaptureScreen(m_options);
    if (!m_still.Ok()) {
        const QString error = m_still.ErrorText;
        m_still = ScreenStill();
        BringWindowBack();
        m_dialogs.ShowError(&m_window, error);
        return;
    }
    ShowPickers();
}

void ScreenReadCommand::ShowPickers()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *underCursor = QGuiApplication::screenAt(QCursor::pos());
    for (QScreen *screen : screens) {
        auto picker = std::make_unique<ScreenPicker>(m_still, screen);
        // Queued: a picker is closed and destroyed only after its own event
        // handler has returned.
        connect(picker.get(), &ScreenPicker::Picked, this,
                [this](const QRect &region) { Guarded([&] { Picked(region); }); }, Qt::QueuedConnection);
        connect(picker.get(), &ScreenPicker::Cancelled, this,
                [this] { Guarded([this] {
                    ClosePickers();
                    BringWindowBack();
                }); },
                Qt::QueuedConnection);
        picker->showFullScreen();
        if (screen == underCursor || (!underCursor && screen == screens.constFirst())) {
            picker->raise();
            picker->activateWindow();
            picker->setFocus();
        }
        m_pickers.push_back(std::move(picker));
    }
}

void ScreenReadCommand::Picked(const QRect &region)
{
    if (!m_running)
        return;
    const bool whole = region == m_still.Geometry;
    const QImage image = whole ? m_still.Image : m_still.Region(region);
    ClosePickers();
    m_still = ScreenStill();
    BringWindowBack();
    m_read(image, whole ? QStringLiteral("the screen") : QStringLiteral("the region of the screen"));
}

void ScreenReadCommand::ClosePickers()
{
    // Taken out first: hiding a picker may report a cancel of its own.
    std::vector<std::unique_ptr<ScreenPicker>> pickers;
    pickers.swap(m_pickers);
    for (const auto &picker : pickers) {
        picker->disconnect(this);
        picker->hide();
    }
}

void ScreenReadCommand::BringWindowBack()
{
    if (!m_running)
        return;
    m_running = false;
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}
