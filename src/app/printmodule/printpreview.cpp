// tessaly-printing.so: Qt Print Support behind the table of
// app/printsupport.h, opened by the window on the first print.
#include "app/printsupport.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace {

bool ShowPrintPreview(QWidget *parent, const PrintPreviewHooks &hooks)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    // Looked up before Decorate, whose repaint function captures the pointer; if the dialog has no
    // such child, a repaint does nothing.
    QPrintPreviewWidget *preview = dialog.findChild<QPrintPreviewWidget *>();
    hooks.Decorate(dialog, [preview] {
        if (preview)
            preview->updatePreview();
    });
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&hooks](QPrinter *target) {
        // The signal passes the printer to paint on, so the colour mode is set on that one, before
        // a painter begins on it.
        if (hooks.Gray)
            target->setColorMode(QPrinter::GrayScale);
        hooks.Paint(*target);
    });
    return dialog.exec() == QDialog::Accepted;
}

const PrintSupportTable kTable{kPrintSupportTableVersion, &ShowPrintPreview};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up by the text in
// kPrintSupportTableSymbol.
extern "C" __attribute__((visibility("default"))) const PrintSupportTable *tessaly_print_support_table()
{
    return &kTable;
}
