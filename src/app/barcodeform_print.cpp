// The main window's print command; the preview and the painting are in
// printing.cpp.
#include "barcodeform.h"

#include "dialogs.h"
#include "inputedit.h"
#include "labelprintcommand.h"
#include "printing.h"
#include "export/sequencepicture.h"

ExportPicture TfrmBarcode::SequencePicture() const
{
    std::vector<ExportPicture> pictures;
    for (const auto &cycle : m_sequence)
        pictures.push_back(ExportPictureOf(*cycle));
    return SideBySide(pictures);
}

void TfrmBarcode::actPrintExecute()
{
    if (GenerationError()) {
        m_dialogs.ShowError(this, QStringLiteral("No image!"));
        return;
    }
    // A sequence prints on one page, side by side.
    PrintJob job(m_sequence.empty() ? ExportPictureOf(m_cycle) : SequencePicture(), m_printOptions);
    m_dialogs.Print(this, job);
    m_printOptions = job.Options;
    if (job.Failed())
        m_dialogs.ShowError(this, QStringLiteral("Could not print."));
}

void TfrmBarcode::actPrintLabelsExecute()
{
    PrintLabels(m_cycle.Settings, m_inputEdit->GetText(), GenerationError(), m_dialogs, this, m_savePath);
}
