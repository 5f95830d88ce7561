#pragma once

#include "export/exportpicture.h"
#include "export/printlayout.h"

class Dialogs;
class QPagedPaintDevice;
class QWidget;

/// One print of a symbol's picture (its module grid, see-through when the
/// picture is) at its print size (ModuleMm): what the print dialogs work on.
/// The options are the user's and change with them.
class PrintJob {
public:
    /// A styled picture (Styled) prints as its shapes, at its own size.
    PrintJob(ExportPicture picture, PrintOptions options);

    const VectorSymbol &Symbol() const { return m_picture.Vector; }
    PrintOptions Options;

    /// The copies of one page of `printer`'s printable area (its page layout's
    /// paint rectangle) with Options.
    PrintLayout LayoutFor(const QPagedPaintDevice &printer) const;

    /// True when the picture is gray: it goes to the printer as gray, so
    /// that it prints with black alone. Whoever owns the printer (the print
    /// preview) sets it so before each page.
    bool Gray() const;

    /// Paints one page on `printer` (a QPrinter): the layout's copies as
    /// vectors, each at its size on paper whatever the printer's resolution.
    /// False, and Failed() true, when the printer cannot be painted on (an
    /// output file that cannot be opened, a printer that is gone).
    bool PrintOn(QPagedPaintDevice &printer);
    bool Failed() const { return m_failed; }

private:
    ExportPicture m_picture;
    bool m_failed = false;
};

/// Qt's print preview of `job` with the options beside its tools (Fit to
/// page; Copies: one / fill the page) and the count of copies the page
/// holds; its print button opens Qt's print dialog. True when the job was
/// printed. `job.Options` keeps the last choice, also when cancelled. Opens
/// the print support (printsupport.h) on the first call: throws
/// ModuleUnavailable when it cannot.
bool ShowPrintPreview(QWidget *parent, PrintJob &job);

/// The print command: refuses with "No image!" while `generationError` is
/// set; otherwise prints `picture` (its styled symbol, when it has one) at its
/// print size through `dialogs` with `options`, which then keep the user's
/// last choice, and says "Could not print." when the printer failed.
void PrintPicture(const ExportPicture &picture, bool generationError, PrintOptions &options, Dialogs &dialogs,
                  QWidget *parent);
