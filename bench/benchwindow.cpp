/*
 * Drives the real form by looking up its child widgets and actions by object name and operating
 * them, or by calling the form directly. Apply chains these steps to reach a benchmark case, lets
 * pending events run, then checks the resulting settings and image. The colour command is answered
 * by the dialog stub, which the window owns together with the form.
 */
#include "benchwindow.h"

#include "app/inputedit.h"
#include "generation/symbologycatalogue.h"
#include "generation/zoom.h"
#include "preview/previewimage.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QSpinBox>
#include <QWindow>
#include <cmath>

namespace {

// A missing name or wrong widget type ends the process through qFatal, so callers use the result
// unchecked.
template <typename T> T *Child(QObject &parent, const char *name)
{
    T *child = parent.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("the main window has no %s", name);
    return child;
}

} // namespace

// m_dialogs is declared before m_form, so it exists when the form receives it and is destroyed
// after the form.
BenchWindow::BenchWindow() : m_form(std::make_unique<TfrmBarcode>(m_dialogs))
{
    m_paintArea = Child<QWidget>(*m_form, "PaintArea");
    m_form->show();
    QElapsedTimer waited;
    waited.start();
    // Exposure arrives as an event, so the loop must process events while it waits. A timeout is
    // not reported here; Exposed() tells.
    while (!Exposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

BenchWindow::~BenchWindow() = default;

bool BenchWindow::Exposed() const
{
    return m_form->windowHandle() && m_form->windowHandle()->isExposed();
}

void BenchWindow::SelectSymbology(Symbology id)
{
    QString name;
    for (const SymbologyRow &row : SymbologyCatalogue) {
        if (row.Id == id)
            name = QString::fromLocal8Bit(row.Name);
    }
    auto *list = Child<QComboBox>(*m_form, "cbSymbology");
    const int index = list->findText(name);
    if (index < 0)
        qFatal("symbology %d is not offered", int(id));
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so it is
    // emitted by hand.
    emit list->activated(index);
}

void BenchWindow::SetText(const QString &text)
{
    m_form->InputEdit().SetText(text);
}

void BenchWindow::SetZoomPosition(int position)
{
    Child<QSlider>(*m_form, "tbScale")->setValue(position);
}

void BenchWindow::SetBorderKind(BorderKind kind)
{
    m_form->SetBorderKind(kind);
}

void BenchWindow::SetBorderWidth(int width)
{
    Child<QSpinBox>(*m_form, "seBorderWidth")->setValue(width);
}

void BenchWindow::RotateRight()
{
    Child<QAction>(*m_form, "actRotateRight")->trigger();
}

void BenchWindow::SetBackground(const QColor &colour)
{
    // Set before the trigger, because the stub's ChooseColor returns this value when asked.
    m_dialogs.NextColor = colour;
    Child<QAction>(*m_form, "actBackgroundColor")->trigger();
}

QString BenchWindow::Apply(const BenchCase &c)
{
    // The symbology change puts the rotation back to 0, so it goes first and
    // the rotation last.
    SelectSymbology(c.Symbology);
    SetText(c.Text);
    // The bar runs backwards: with a maximum of 200, scale 2 gives position 0 and scale 1 gives
    // 100.
    SetZoomPosition(kZoomMaximum - int(std::lround(c.Scale * 100.0f)));
    SetBorderKind(c.BorderKind);
    while (m_form->Settings().Rotation != c.Rotation)
        RotateRight();
    QCoreApplication::processEvents();

    const GenerationSettings &s = m_form->Settings();
    const GenerationSettings want = c.Settings();
    // Apply sets neither border width nor colours, so a value left over from SetBorderWidth or
    // SetBackground can be what makes this comparison fail.
    if (s.Symbology != want.Symbology || s.Scale != want.Scale || s.BorderKind != want.BorderKind
        || s.BorderWidth != want.BorderWidth || s.Rotation != want.Rotation
        || s.BackgroundColor != want.BackgroundColor || s.ForegroundColor != want.ForegroundColor)
        return QStringLiteral("the window's settings differ from the case");
    if (m_form->GenerationError() || m_form->FramedImage().isNull())
        return QStringLiteral("the window shows no symbol");
    return QString();
}
