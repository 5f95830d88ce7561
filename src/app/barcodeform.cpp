#include "barcodeform.h"

#include "aboutform.h"
#include "dialogs.h"
#include "accessibility.h"
#include "inputedit.h"
#include "paintbox.h"
#include "application.h"
#include "clipboardcopy.h"
#include "exportcommand.h"
#include "generation/zoom.h"
#include "preview/previewimage.h"
#include "statuspanel.h"
#include "windowbuilder.h"
#include "scancheckrunner.h"
#include "readsymbolcommand.h"
#include "styleoptions.h"
#include "symboloptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>

TfrmBarcode::TfrmBarcode(Dialogs &dialogs, QWidget *parent) : QMainWindow(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmBarcode"));
    WindowBuilder(*this).Build();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

TfrmBarcode::~TfrmBarcode()
{
    FormDestroy();
}

// ---------------------------------------------------------------------------
// Creation and destruction

void TfrmBarcode::FormCreate()
{
    // Leaks are reported by the sanitizer build (TESSALY_SANITIZE), which the
    // test run also uses; nothing to switch on here.
    m_cycle = RegenerationCycle();
    m_scanCheck = std::make_unique<ScanCheckRunner>();
    m_scanCheck->OnVerdict = [this](const ScanCheck &check) {
        lblScanCheck->setText(check.Text);
        // The grade's whole table on hovering, in a fixed-width font so that
        // its columns line up.
        lblScanCheck->setToolTip(check.Details.isEmpty()
                                     ? ScanCheckHint()
                                     : QStringLiteral("<pre>%1</pre>").arg(check.Details.trimmed().toHtmlEscaped()));
    };
    m_inputEdit = std::make_unique<TInputEdit>(Panel9);
    m_inputEdit->OnChange = [this](QWidget *sender) { eInputDataChange(sender); };
    m_inputEdit->SetKind(int(EditorKind::SingleLine));
    m_cycle.Settings = GenerationSettings();
    m_preview = QImage();
    PaintArea->setAttribute(Qt::WA_OpaquePaintEvent);
    PaintArea->resize(ScrollBox->width() - 20, ScrollBox->height() - 20);
    m_cycle.Settings.BackgroundColor = 0x00FFFFFF;
    PaintColorSwatch(btnBackColor, m_cycle.Settings.BackgroundColor);
    m_cycle.Settings.ForegroundColor = 0;
    PaintColorSwatch(btnForeColor, m_cycle.Settings.ForegroundColor);
    lblCharset->clear();
    lblExample->clear();
    FillSymbologyList();
    if (cbSymbology->count() > 0) {
        cbSymbology->setCurrentIndex(0);
        cbSymbologyChange();
    }
    cbBorderType->setCurrentIndex(0);
    MakeWindowReachable(this);
    setWindowTitle(QStringLiteral("Tessaly"));
}

void TfrmBarcode::FormDestroy()
{
    // A check still running ends before anything it reports to goes.
    m_scanCheck.reset();
    // A read under way (a screen read, a queued drop) ends before the editor
    // it fills goes.
    m_reading.reset();
    m_inputEdit.reset();
    cbSymbology->clear();
    m_items.clear();
}

void TfrmBarcode::FillSymbologyList()
{
    for (const SymbologyRow &row : SymbologyCatalogue) {
        if (!row.Enabled)
            continue;
        auto item = std::make_unique<CSymbologyItem>(QString::fromLocal8Bit(row.Name), row.Id,
                                                     QString::fromLocal8Bit(row.Charset),
                                                     QString::fromLocal8Bit(row.Example), row.EditorKind);
        // The list is sorted: each line goes in at its alphabetical place.
        int at = 0;
        while (at < cbSymbology->count() && cbSymbology->itemText(at).compare(item->Name) <= 0)
            ++at;
        cbSymbology->insertItem(at, item->Name, int(item->Id));
        m_items.push_back(std::move(item));
    }
}

const CSymbologyItem *TfrmBarcode::SymbologyItemAt(int index) const
{
    const auto id = Symbology(cbSymbology->itemData(index).toInt());
    for (const auto &item : m_items)
        if (item->Id == id)
            return item.get();
    return nullptr;
}

void TfrmBarcode::ShowHandlerException()
{
    ShowCurrentException(&m_dialogs, this);
}

bool TfrmBarcode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox && event->type() == QEvent::Resize)
        Guarded([this] { ScrollBoxResize(); });
    return QMainWindow::eventFilter(watched, event);
}
