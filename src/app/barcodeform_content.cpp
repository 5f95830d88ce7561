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

QMenu *TfrmBarcode::CreateInsertMenu()
{
    auto *menu = new QMenu(QStringLiteral("&Insert"), this);
    menu->setObjectName(QStringLiteral("Insert1"));
    menu->menuAction()->setStatusTip(QStringLiteral("Insert"));
    for (const PayloadTemplate &row : PayloadTemplates()) {
        const QString hint = QStringLiteral("Compose a %1 and put it in the input.").arg(PlainLabel(row.Caption).toLower());
        QAction *action = MakeAction(QByteArray("actInsert_").append(row.Id).constData(),
                                     QString::fromUtf8(row.Caption), hint);
        const PayloadTemplate *template_ = &row;
        connect(action, &QAction::triggered, this, [this, template_] { Guarded([&] { InsertTemplate(*template_); }); });
        menu->addAction(action);
    }
    menu->addSeparator();
    // Off by default: a text too long for one symbol is then refused as ever.
    actSplitSequence = MakeAction("actSplitSequence", QStringLiteral("Split long texts into a se&quence"),
                                  QStringLiteral("Spread a text too long for one QR Code over up to 16 symbols "
                                                 "(structured append)."));
    actSplitSequence->setCheckable(true);
    connect(actSplitSequence, &QAction::toggled, this, [this] { Guarded([&] { Regenerate(); }); });
    menu->addAction(actSplitSequence);
    // Off by default: a sequence is exported one file per symbol, as before.
    actSequenceOnePage = MakeAction("actSequenceOnePage", QStringLiteral("Export a sequence all on one &page"),
                                    QStringLiteral("Export a sequence's symbols side by side in one SVG, PDF or EPS "
                                                   "file; the other formats write one file per symbol."));
    actSequenceOnePage->setCheckable(true);
    menu->addAction(actSequenceOnePage);
    return menu;
}

void TfrmBarcode::InsertTemplate(const PayloadTemplate &row)
{
    PayloadFields initial;
    if (const auto known = IdentifyPayload(m_inputEdit->GetText()); known && known->Template == &row)
        initial = known->Fields;
    TemplateDialog dialog(row, initial, this);
    if (m_dialogs.Exec(dialog) != QDialog::Accepted)
        return;
    const ComposedPayload payload = dialog.Payload();
    if (payload.Ok())
        m_inputEdit->ReplaceAsOneEdit(payload.Text);
}

ReadSymbolCommand &TfrmBarcode::Reading()
{
    if (!m_reading)
        m_reading = std::make_unique<ReadSymbolCommand>(*this, m_dialogs, *m_inputEdit,
                                                        [this](Symbology symbology) { SelectSymbology(symbology); });
    return *m_reading;
}

void TfrmBarcode::SelectSymbology(Symbology symbology)
{
    for (int i = 0; i < cbSymbology->count(); ++i) {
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
    if (ReadSymbolCommand::Accepts(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmBarcode::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    Guarded([&] { Reading().Drop(event->mimeData()); });
}
