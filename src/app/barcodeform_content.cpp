// The main window's content helpers: the "Insert" menu of templates.
#include "barcodeform.h"

#include "dialogs.h"
#include "icons.h"
#include "inputedit.h"
#include "templatedialog.h"
#include "text/payloads.h"

#include <QAction>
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
