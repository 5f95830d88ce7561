// The main window's content helpers: the "Insert" menu of templates, and
// reading symbols back from image files, the clipboard and drops.
#include "barcodeform.h"

#include "dialogs.h"
#include "icons.h"
#include "inputedit.h"
#include "screenreadcommand.h"
#include "templatedialog.h"
#include "generation/symbolgenerator.h"
#include "scan/sequencemerge.h"
#include "scan/symbolreader.h"
#include "text/payloads.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>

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

namespace {

// One line of the pick list: the symbology and the start of the text.
QString PickLine(const ReadSymbol &symbol)
{
    const SymbologyRow *row = SymbologyRowOf(symbol.Symbology);
    QString text = TextForBytes(symbol.Bytes).simplified();
    if (text.size() > 60)
        text = text.left(59) + QChar(0x2026);
    return QStringLiteral("%1: %2 (%3 bytes)")
        .arg(QString::fromLatin1(row ? row->ShortName : "?"), text)
        .arg(symbol.Bytes.size());
}

} // namespace

DroppedContent ContentOfDrop(const QMimeData *data)
{
    if (!data)
        return {};
    if (data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                return {DroppedContent::File, url.toLocalFile()};
    if (data->hasImage())
        return {DroppedContent::Image, QString()};
    if (data->hasText())
        return {DroppedContent::Text, QString()};
    return {};
}

bool TfrmBarcode::ApplyReadSymbol(const QByteArray &bytes, Symbology symbology)
{
    // The symbology it came in first, then the text as one edit, so that the
    // last regeneration is of the text read.
    for (int i = 0; i < cbSymbology->count(); ++i) {
        if (Symbology(cbSymbology->itemData(i).toInt()) == symbology && cbSymbology->currentIndex() != i) {
            cbSymbology->setCurrentIndex(i);
            cbSymbologyChange();
        }
    }
    m_inputEdit->ReplaceAsOneEdit(TextForBytes(bytes));
    return true;
}

bool TfrmBarcode::ReadSymbolFrom(const QImage &image, const QString &source)
{
    return ApplyReadResult(ReadSymbols(image), source);
}

bool TfrmBarcode::ApplyReadResult(const ReadResult &read, const QString &source)
{
    if (read.Error != ReadError::None) {
        m_dialogs.ShowError(this, read.ErrorText);
        return false;
    }
    if (read.Symbols.empty()) {
        m_dialogs.ShowMessage(this, QStringLiteral("No QR Code or Micro QR Code was found in %1.").arg(source));
        return false;
    }
    // The pieces of one structured-append sequence are one text.
    if (const std::vector<MergedContent> merged = MergeSequences(read.Symbols);
        merged.size() == 1 && merged.front().Count > 1) {
        if (!merged.front().Error.isEmpty()) {
            m_dialogs.ShowError(this, QStringLiteral("%1 holds part of a sequence of symbols: %2.")
                                          .arg(source, merged.front().Error));
            return false;
        }
        return ApplyReadSymbol(merged.front().Bytes, Symbology::QrCode);
    }
    size_t chosen = 0;
    if (read.Symbols.size() > 1) {
        QStringList lines;
        for (const ReadSymbol &symbol : read.Symbols)
            lines << PickLine(symbol);
        const auto pick = m_dialogs.ChooseItem(
            this, QStringLiteral("%1 holds %2 symbols. Which one?").arg(source).arg(read.Symbols.size()), lines);
        if (!pick || *pick < 0 || size_t(*pick) >= read.Symbols.size())
            return false;
        chosen = size_t(*pick);
    }
    return ApplyReadSymbol(read.Symbols[chosen].Bytes, read.Symbols[chosen].Symbology);
}

bool TfrmBarcode::ReadSymbolFromFile(const QString &path)
{
    return ApplyReadResult(ReadSymbolsFromFile(path), QFileInfo(path).fileName());
}

bool TfrmBarcode::OpenDroppedFile(const QString &path)
{
    // A file Qt knows as an image is read for symbols; any other is a text
    // file, loaded with the rules of "Load".
    if (QImageReader(path).canRead())
        return ReadSymbolFromFile(path);
    m_inputEdit->LoadFromFile(path);
    return true;
}

void TfrmBarcode::actOpenImageExecute()
{
    if (const auto file = m_dialogs.ChooseImageFile(this))
        ReadSymbolFromFile(*file);
}

void TfrmBarcode::actPasteImageExecute()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QImage image = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (image.isNull()) {
        m_dialogs.ShowMessage(this, QStringLiteral("The clipboard holds no image."));
        return;
    }
    ReadSymbolFrom(image, QStringLiteral("the clipboard's image"));
}

void TfrmBarcode::actReadScreenExecute()
{
    if (!m_screenRead)
        m_screenRead = std::make_unique<ScreenReadCommand>(
            *this, m_dialogs, [this](const QImage &image, const QString &source) { ReadSymbolFrom(image, source); });
    m_screenRead->Start();
}

void TfrmBarcode::WatchEditorDrops()
{
    // The editor takes dropped text itself; files and images dropped on it
    // come here instead (see eventFilter).
    if (QWidget *control = m_inputEdit->Control())
        control->installEventFilter(this);
}

void TfrmBarcode::dragEnterEvent(QDragEnterEvent *event)
{
    if (ContentOfDrop(event->mimeData()).Kind != DroppedContent::None)
        event->acceptProposedAction();
}

void TfrmBarcode::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    const DroppedContent content = ContentOfDrop(data);
    event->acceptProposedAction();
    Guarded([&] {
        switch (content.Kind) {
        case DroppedContent::File:
            OpenDroppedFile(content.Path);
            break;
        case DroppedContent::Image:
            ReadSymbolFrom(qvariant_cast<QImage>(data->imageData()), QStringLiteral("the dropped image"));
            break;
        case DroppedContent::Text:
            m_inputEdit->InsertAtCaret(data->text());
            break;
        case DroppedContent::None:
            break;
        }
    });
}
