#pragma once

#include "benchcases.h"
#include "benchdialogs.h"

#include "app/barcodeform.h"

#include <QString>
#include <memory>

class QWidget;

/// The real main window, shown (on whatever platform the application runs,
/// offscreen in the benchmarks) and driven through its own controls the way
/// a user would: symbology list, input editor, zoom bar, border and rotation
/// commands, colour command.
class BenchWindow {
public:
    /// Creates, shows and waits (up to 5 s) for the window to be exposed.
    BenchWindow();
    ~BenchWindow();

    TfrmBarcode &Form() { return *m_form; }
    BenchDialogs &DialogStub() { return m_dialogs; }
    /// The widget named "PaintArea", where the preview is painted.
    QWidget &PaintArea() { return *m_paintArea; }
    bool Exposed() const;

    /// Brings the window to `c`'s symbology, text, scale, border and rotation.
    /// Empty on success, otherwise what differs from the case afterwards.
    QString Apply(const BenchCase &c);

    // Single user actions; each runs the regeneration cycle at least once
    // unless it changes nothing.
    void SelectSymbology(Symbology id);
    void SetText(const QString &text);
    /// Moves the zoom bar to `position` (0 to 200; factor (200 - position) / 100).
    void SetZoomPosition(int position);
    void SetBorderKind(BorderKind kind);
    void SetBorderWidth(int width);
    void RotateRight();
    void SetBackground(const QColor &colour);

private:
    BenchDialogs m_dialogs;
    std::unique_ptr<TfrmBarcode> m_form;
    QWidget *m_paintArea = nullptr;
};
