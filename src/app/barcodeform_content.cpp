// The main window's content helpers: the "Insert" menu of templates, and the
// wiring of reading symbols back (ReadSymbolCommand).
#include "barcodeform.h"

#include "dialogs.h"
#include "icons.h"
#include "inputedit.h"
#include "readsymbolcommand.h"
#include "templatedialog.h"
#include "text/payloads.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>


void TfrmBarcode::InsertTemplate(const PayloadTemplate &row)
{
    PayloadFields initial;
    // The row is recognised by its address, so it must be the very entry IdentifyPayload points
    // to; a copy with equal contents would open the dialog without the current text's fields.
    if (const auto known = IdentifyPayload(m_inputEdit->GetText()); known && known->Template == &row)
        initial = known->Fields;
    TemplateDialog dialog(row, initial, this);
    if (m_dialogs.Exec(dialog) != QDialog::Accepted)
        return;
    const ComposedPayload payload = dialog.Payload();
    // Cancelling, or a payload that is not Ok, leaves the editor's text untouched; a good one
    // replaces all of it as a single edit.
    if (payload.Ok())
        m_inputEdit->ReplaceAsOneEdit(payload.Text);
}

ReadSymbolCommand &TfrmBarcode::Reading()
{
    // Built on first use and then kept, so the commands and the editor watch share one object; it
    // calls back into SelectSymbology.
    if (!m_reading)
        m_reading = std::make_unique<ReadSymbolCommand>(*this, m_dialogs, *m_inputEdit,
                                                        [this](Symbology symbology) { SelectSymbology(symbology); });
    return *m_reading;
}

void TfrmBarcode::SelectSymbology(Symbology symbology)
{
    for (int i = 0; i < cbSymbology->count(); ++i) {
        // The symbology already selected is skipped, which spares resetting the rotation and
        // regenerating.
        if (Symbology(cbSymbology->itemData(i).toInt()) == symbology && cbSymbology->currentIndex() != i) {
            cbSymbology->setCurrentIndex(i);
            cbSymbologyChange();
        }
    }
}

bool TfrmBarcode::OpenDroppedFile(const QString &path)
{
    return Reading().OpenFile(path);
}

void TfrmBarcode::actOpenImageExecute()
{
    Reading().OpenImage();
}

void TfrmBarcode::actPasteImageExecute()
{
    Reading().PasteImage();
}

void TfrmBarcode::actReadScreenExecute()
{
    Reading().ReadScreen();
}

void TfrmBarcode::dragEnterEvent(QDragEnterEvent *event)
{
    // Without this acceptance Qt delivers no drop event, so dropEvent relies on the check made
    // here.
    if (ReadSymbolCommand::Accepts(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmBarcode::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    Guarded([&] { Reading().Drop(event->mimeData()); });
}
