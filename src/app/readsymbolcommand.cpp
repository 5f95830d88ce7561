#include "readsymbolcommand.h"

#include "application.h"
#include "dialogs.h"
#include "inputedit.h"
#include "screenreadcommand.h"
#include "generation/symbolgenerator.h"
#include "generation/symbologycatalogue.h"
#include "scan/sequencemerge.h"
#include "scan/symbolreader.h"
#include "scan/vectorread.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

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

ReadSymbolCommand::ReadSymbolCommand(QWidget &window, Dialogs &dialogs, TInputEdit &editor,
                                     SymbologySelector selectSymbology)
    : m_window(window), m_dialogs(dialogs), m_editor(editor), m_selectSymbology(std::move(selectSymbology))
{
}

ReadSymbolCommand::~ReadSymbolCommand() = default;

bool ReadSymbolCommand::ReadImage(const QImage &image, const QString &source)
{
    return Apply(ReadSymbols(image), source);
}

bool ReadSymbolCommand::ReadFile(const QString &path)
{
    return Apply(ReadSymbolsFromFile(path), QFileInfo(path).fileName());
}

bool ReadSymbolCommand::OpenFile(const QString &path)
{
    // What the reader takes: any image Qt reads, and the vector files it
    // renders first (a PDF is no text to load).
    if (QImageReader(path).canRead() || VectorFileKindOf(path) != VectorFileKind::None)
        return ReadFile(path);
    m_editor.LoadFromFile(path);
    return true;
}

void ReadSymbolCommand::OpenImage()
{
    if (const auto file = m_dialogs.ChooseImageFile(&m_window))
        ReadFile(*file);
}

void ReadSymbolCommand::PasteImage()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QImage image = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (image.isNull()) {
        m_dialogs.ShowMessage(&m_window, QStringLiteral("The clipboard holds no image."));
        return;
    }
    ReadImage(image, QStringLiteral("the clipboard's image"));
}

void ReadSymbolCommand::ReadScreen()
{
    if (!m_screenRead)
        m_screenRead = std::make_unique<ScreenReadCommand>(
            m_window, m_dialogs, [this](const QImage &image, const QString &source) { ReadImage(image, source); });
    m_screenRead->Start();
}

void ReadSymbolCommand::Drop(const QMimeData *data)
{
    const DroppedContent content = ContentOfDrop(data);
    Take(content, content.Kind == DroppedContent::Image ? qvariant_cast<QImage>(data->imageData()) : QImage(),
         content.Kind == DroppedContent::Text ? data->text() : QString());
}

void ReadSymbolCommand::Take(const DroppedContent &content, const QImage &image, const QString &text)
{
    switch (content.Kind) {
    case DroppedContent::File:
        OpenFile(content.Path);
        break;
    case DroppedContent::Image:
        ReadImage(image, QStringLiteral("the dropped image"));
        break;
    case DroppedContent::Text:
        m_editor.InsertAtCaret(text);
        break;
    case DroppedContent::None:
        break;
    }
}

void ReadSymbolCommand::WatchEditor()
{
    // Installing a filter twice on one object keeps one.
    if (QWidget *control = m_editor.Control())
        control->installEventFilter(this);
}

bool ReadSymbolCommand::eventFilter(QObject *watched, QEvent *event)
{
    // The editor takes dropped text itself; files and images dropped on it
    // are read here instead of pasted as their names.
    const QEvent::Type type = event->type();
    if (watched != m_editor.Control() ||
        (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    const DroppedContent::Kinds kind = ContentOfDrop(drop->mimeData()).Kind;
    if (kind != DroppedContent::File && kind != DroppedContent::Image)
        return QObject::eventFilter(watched, event);
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // Taken once the event is over: a symbol in another symbology makes
        // the editor a new control, and this one must not go while it is
        // still handling its own event. The content is copied out of the
        // drag's data, which goes with the drag.
        const QImage image =
            kind == DroppedContent::Image ? qvariant_cast<QImage>(drop->mimeData()->imageData()) : QImage();
        QTimer::singleShot(0, this, [this, content = ContentOfDrop(drop->mimeData()), image] {
            try {
                Take(content, image, QString());
            } catch (...) {
                ShowCurrentException(&m_dialogs, &m_window);
            }
        });
    }
    return true;
}

bool ReadSymbolCommand::Apply(const ReadResult &read, const QString &source)
{
    if (read.Error != ReadError::None) {
        m_dialogs.ShowError(&m_window, read.ErrorText);
        return false;
    }
    if (read.Symbols.empty()) {
        m_dialogs.ShowMessage(&m_window, QStringLiteral("No QR Code or Micro QR Code was found in %1.").arg(source));
        return false;
    }
    // The pieces of one structured-append sequence are one text.
    if (const std::vector<MergedContent> merged = MergeSequences(read.Symbols);
        merged.size() == 1 && merged.front().Count > 1) {
        if (!merged.front().Error.isEmpty()) {
            m_dialogs.ShowError(&m_window, QStringLiteral("%1 holds part of a sequence of symbols: %2.")
                                               .arg(source, merged.front().Error));
            return false;
        }
        return Fill(merged.front().Bytes, Symbology::QrCode);
    }
    size_t chosen = 0;
    if (read.Symbols.size() > 1) {
        QStringList lines;
        for (const ReadSymbol &symbol : read.Symbols)
            lines << PickLine(symbol);
        const auto pick = m_dialogs.ChooseItem(
            &m_window, QStringLiteral("%1 holds %2 symbols. Which one?").arg(source).arg(read.Symbols.size()), lines);
        if (!pick || *pick < 0 || size_t(*pick) >= read.Symbols.size())
            return false;
        chosen = size_t(*pick);
    }
    return Fill(read.Symbols[chosen].Bytes, read.Symbols[chosen].Symbology);
}

bool ReadSymbolCommand::Fill(const QByteArray &bytes, Symbology symbology)
{
    // The symbology first, then the text as one edit, so that the window's
    // last regeneration is of the text read.
    m_selectSymbology(symbology);
    m_editor.ReplaceAsOneEdit(TextForBytes(bytes));
    return true;
}
