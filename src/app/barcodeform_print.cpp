// The main window's print command; the preview and the painting are in
// printing.cpp.
#include "barcodeform.h"

#include "dialogs.h"
#include "printing.h"

void TfrmBarcode::actPrintExecute()
{
    if (GenerationError()) {
        m_dialogs.ShowError(this, QStringLiteral("No image!"));
        return;
    }
    PrintJob job(ExportPictureOf(m_cycle), m_printOptions);
    m_dialogs.Print(this, job);
    m_printOptions = job.Options;
    if (job.Failed())
        m_dialogs.ShowError(this, QStringLiteral("Could not print."));
}
