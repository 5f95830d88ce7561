#include "barcodeform.h"

#include "aboutform.h"
#include "accessibility.h"
#include "dialogs.h"
#include "icons.h"
#include "inputedit.h"
#include "linklabel.h"
#include "application.h"
#include "clipboardcopy.h"
#include "exportcommand.h"
#include "paintbox.h"
#include "generation/zoom.h"
#include "preview/previewimage.h"
#include "statuspanel.h"
#include "scancheckrunner.h"
#include "readsymbolcommand.h"
#include "styleoptions.h"
#include "symboloptions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kScanCheckHint = QStringLiteral(
    "Whether the image decodes to the text, read by two barcode readers on its page, and its print-quality "
    "grade after ISO/IEC 15415.");

QFont Bold(QFont f)
{
    f.setBold(true);
    return f;
}

QFont Regular(QFont f)
{
    f.setBold(false);
    return f;
}

template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget *Panel(const char *name, QWidget *parent = nullptr)
{
    return Named(new QWidget(parent), name);
}

// A panel filled by a group box whose caption is bold.
QGroupBox *FilledGroup(QWidget *panel, const QString &title, const char *name)
{
    auto *group = Named(new QGroupBox(title, panel), name);
    group->setFont(Bold(panel->font()));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    return group;
}

void SetHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// A flat 22 x 22 button that runs `action` and shows only its icon.
QToolButton *SpeedButton(const char *name, QAction *action, QWidget *parent)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

TfrmBarcode::TfrmBarcode(Dialogs &dialogs, QWidget *parent) : QMainWindow(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmBarcode"));
    CreateActions();
    CreateMenus();
    CreateToolBar();

    auto *Panel1 = Panel("Panel1");
    auto *Splitter2 = Named(new QSplitter(Qt::Horizontal, Panel1), "Splitter2");
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setHandleWidth(4);
    auto *right = Panel("Panel5and6");
    auto *rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(CreateZoomColumn());
    rightLayout->addWidget(CreatePreviewPanel(), 1);
    QWidget *barcodePanel = CreateBarcodePanel();
    Splitter2->addWidget(barcodePanel);
    Splitter2->addWidget(right);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // 280 pixels at 96 dpi with Tahoma 8; a larger font widens the panel so
    // that no caption is clipped.
    const int barcodeWidth = std::max(280, barcodePanel->minimumWidth());
    Splitter2->setSizes({barcodeWidth, 717 - barcodeWidth});
    auto *upperLayout = new QHBoxLayout(Panel1);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(Splitter2);

    auto *Splitter1 = Named(new QSplitter(Qt::Vertical, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(3);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(CreateInputArea());
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    setCentralWidget(Splitter1);
    // Image files and images dropped anywhere on the window are read; text
    // files load as "Load" does; dropped text goes into the editor.
    setAcceptDrops(true);
    CreateStatusBar();

    // The client area is 717 x 523 below the menu bar, centred on the screen.
    resize(717, 523 + menuBar()->sizeHint().height());
    Splitter1->setSizes({523 - 29 - 19 - 232, 232});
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
                                     ? kScanCheckHint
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

QAction *TfrmBarcode::MakeAction(const char *name, const QString &caption, const QString &hint,
                                 const char *icon, const char *themeIcon)
{
    auto *action = Named(new QAction(caption, this), name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (icon)
        action->setIcon(ProgramIcon(icon, themeIcon));
    return action;
}

void TfrmBarcode::CreateActions()
{
    // One row per command: the field that holds its action, its name, caption,
    // hint, icon (program's and theme's) and handler.
    struct CommandRow {
        QAction *TfrmBarcode::*Field;
        const char *Name;
        const char *Caption;
        const char *Hint;
        const char *Icon;
        const char *ThemeIcon;
        void (TfrmBarcode::*Handler)();
    };
    static const CommandRow commands[] = {
        {&TfrmBarcode::actClear, "actClear", "&Clear", "Clear input.", "clear", "edit-clear",
         &TfrmBarcode::actClearExecute},
        {&TfrmBarcode::actSaveToClipboard, "actSaveToClipboard", "Save to clipboard", "Save to clipboard.",
         "clipboard", "edit-copy", &TfrmBarcode::actSaveToClipboardExecute},
        {&TfrmBarcode::actPrint, "actPrint", "&Print...", "Print the symbol at its print size.", nullptr, nullptr,
         &TfrmBarcode::actPrintExecute},
        {&TfrmBarcode::actPrintLabels, "actPrintLabels", "Print &labels\u2026",
         "Lay the symbol out on a sheet of labels, as a PDF.", nullptr, nullptr, &TfrmBarcode::actPrintLabelsExecute},
        {&TfrmBarcode::actExit, "actExit", "E&xit", "Exit.", "exit", "application-exit",
         &TfrmBarcode::actExitExecute},
        {&TfrmBarcode::actBorderNone, "actBorderNone", "None", "No border.", nullptr, nullptr,
         &TfrmBarcode::actBorderNoneExecute},
        {&TfrmBarcode::actBorderTB, "actBorderTB", "Top and bottom", "Border top and bottom.", nullptr, nullptr,
         &TfrmBarcode::actBorderTBExecute},
        {&TfrmBarcode::actBorderAll, "actBorderAll", "All", "Border top, bottom, left and right.", nullptr, nullptr,
         &TfrmBarcode::actBorderAllExecute},
        {&TfrmBarcode::actRotateLeft, "actRotateLeft", "Left", "Rotate image left.", "rotate-left",
         "object-rotate-left", &TfrmBarcode::actRotateLeftExecute},
        {&TfrmBarcode::actRotateRight, "actRotateRight", "Right", "Rotate image right.", "rotate-right",
         "object-rotate-right", &TfrmBarcode::actRotateRightExecute},
        {&TfrmBarcode::actBackgroundColor, "actBackgroundColor", "Set background color", "Choose background color.",
         "background-color", nullptr, &TfrmBarcode::actBackgroundColorExecute},
        {&TfrmBarcode::actForegroundColor, "actForegroundColor", "Set foreground color", "Choose foreground color.",
         "foreground-color", nullptr, &TfrmBarcode::actForegroundColorExecute},
        {&TfrmBarcode::actWebSite, "actWebSite", "Visit Website", "Visit program website.", "website",
         "internet-web-browser", &TfrmBarcode::actWebSiteExecute},
        {&TfrmBarcode::actAbout, "actAbout", "About", "About program.", "about", "help-about",
         &TfrmBarcode::actAboutExecute},
        {&TfrmBarcode::actOpenImage, "actOpenImage", "&Open image\u2026",
         "Read a QR Code or Micro QR Code from an image file.", "load", "document-open",
         &TfrmBarcode::actOpenImageExecute},
        {&TfrmBarcode::actPasteImage, "actPasteImage", "Paste image",
         "Read a QR Code or Micro QR Code from the image on the clipboard.", "clipboard", "edit-paste",
         &TfrmBarcode::actPasteImageExecute},
        {&TfrmBarcode::actReadScreen, "actReadScreen", "Read from &screen\u2026",
         "Read a QR Code or Micro QR Code from a region of the screen.", "read-screen", "camera-photo",
         &TfrmBarcode::actReadScreenExecute},
        {&TfrmBarcode::actIncreaseSize, "actIncreaseSize", "Increase size", "Increase size.", "zoom-in", "zoom-in",
         &TfrmBarcode::actIncreaseSizeExecute},
        {&TfrmBarcode::actDecreaseSize, "actDecreaseSize", "Decrease size", "Decrease size.", "zoom-out",
         "zoom-out", &TfrmBarcode::actDecreaseSizeExecute},
    };
    for (const CommandRow &row : commands) {
        QAction *action = MakeAction(row.Name, QString::fromUtf8(row.Caption), QString::fromUtf8(row.Hint),
                                     row.Icon, row.ThemeIcon);
        const auto handler = row.Handler;
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
        this->*row.Field = action;
    }
    for (QAction *a : {actBorderNone, actBorderTB, actBorderAll})
        a->setCheckable(true);
    actBorderNone->setChecked(true);

    for (const ExportFormatInfo &info : kExportFormats) {
        QAction *action = MakeAction(info.Command, QString::fromLatin1(info.Caption),
                                     QString::fromLatin1(info.Hint), "image", "image-x-generic");
        const ExportFormat format = info.Format;
        connect(action, &QAction::triggered, this, [this, format] { Guarded([&] { ExportImage(format); }); });
        actExport[size_t(format)] = action;
    }
}

void TfrmBarcode::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));
    QMenu *file = Named(bar->addMenu(QStringLiteral("&File")), "File1");
    file->addAction(actClear);
    file->addAction(actOpenImage);
    Export1 = Named(file->addMenu(ProgramIcon("export", "document-save-as"), QStringLiteral("&Export")), "Export1");
    Export1->menuAction()->setStatusTip(QStringLiteral("Export"));
    for (QAction *action : actExport)
        Export1->addAction(action);
    file->addAction(actSaveToClipboard);
    file->addAction(actPrint);
    file->addAction(actPrintLabels);
    file->addSeparator();
    file->addAction(actExit);

    QMenu *edit = Named(bar->addMenu(QStringLiteral("Edit")), "Edit1");
    edit->addAction(actPasteImage);
    edit->addAction(actReadScreen);
    Border1 = Named(edit->addMenu(ProgramIcon("border"), QStringLiteral("Border")), "Border1");
    Border1->menuAction()->setStatusTip(QStringLiteral("Border"));
    Border1->addActions({actBorderNone, actBorderTB, actBorderAll});
    QMenu *rotate = Named(edit->addMenu(QStringLiteral("Rotate")), "Rotate1");
    rotate->menuAction()->setStatusTip(QStringLiteral("Rotate"));
    rotate->addActions({actRotateLeft, actRotateRight});
    edit->addAction(actBackgroundColor);
    edit->addAction(actForegroundColor);

    bar->addMenu(CreateInsertMenu());

    QMenu *help = Named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    help->addAction(actWebSite);
    help->addAction(actAbout);
}

void TfrmBarcode::CreateToolBar()
{
    tlbMain = Named(addToolBar(QStringLiteral("Main")), "tlbMain");
    tlbMain->setMovable(false);
    tlbMain->setFloatable(false);
    tlbMain->setIconSize(QSize(16, 16));
    tlbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tlbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbMain->toggleViewAction()->setVisible(false);

    auto dropDown = [this](const char *name, QMenu *menu, const char *icon, const char *theme, const QString &hint) {
        auto *button = Named(new QToolButton(tlbMain), name);
        button->setIcon(ProgramIcon(icon, theme));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        SetHint(button, hint);
        // A click on the face drops the list down, just as the arrow does.
        connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
        tlbMain->addWidget(button);
        return button;
    };
    dropDown("tbExport", Export1, "export", "document-save-as", QStringLiteral("Export"));
    tlbMain->addSeparator();
    tlbMain->addAction(actClear);
    Named(tlbMain->widgetForAction(actClear), "tbClear");
    tlbMain->addAction(actReadScreen);
    Named(tlbMain->widgetForAction(actReadScreen), "tbReadScreen");
    tlbMain->addSeparator();
    dropDown("tbBorder", Border1, "border", nullptr, QStringLiteral("Border"));
    tlbMain->addAction(actRotateLeft);
    Named(tlbMain->widgetForAction(actRotateLeft), "tbRotateLeft");
    // This button runs the handler itself and carries no hint.
    auto *rotateRight = Named(new QToolButton(tlbMain), "tbRotateRight");
    rotateRight->setIcon(actRotateRight->icon());
    rotateRight->setAutoRaise(true);
    connect(rotateRight, &QToolButton::clicked, this, [this] { Guarded([this] { actRotateRightExecute(); }); });
    tlbMain->addWidget(rotateRight);
    tlbMain->addAction(actBackgroundColor);
    Named(tlbMain->widgetForAction(actBackgroundColor), "tbBackgroundColor");
    tlbMain->addAction(actForegroundColor);
    Named(tlbMain->widgetForAction(actForegroundColor), "tbForegroundColor");
}

QWidget *TfrmBarcode::CreateBarcodePanel()
{
    auto *Panel4 = Panel("Panel4");
    Panel4->setMinimumWidth(200);
    auto *group = FilledGroup(Panel4, QStringLiteral("Barcode"), "GroupBox1");

    auto *symbologyPanel = Panel("symbologyPanel", group);
    auto *symLayout = new QVBoxLayout(symbologyPanel);
    symLayout->setContentsMargins(7, 3, 7, 3);
    symLayout->setSpacing(3);
    auto *label = Named(new QLabel(QStringLiteral("Symbology:"), symbologyPanel), "Label1");
    cbSymbology = Named(new QComboBox(symbologyPanel), "cbSymbology");
    SetHint(cbSymbology, QStringLiteral("Barcode symbology"));
    connect(cbSymbology, &QComboBox::activated, this, [this] { Guarded([this] { cbSymbologyChange(); }); });
    symLayout->addWidget(label);
    symLayout->addWidget(cbSymbology);

    auto *optionsPanel = Panel("optionsPanel", group);
    auto *optLayout = new QHBoxLayout(optionsPanel);
    optLayout->setContentsMargins(7, 5, 7, 5);
    optLayout->setSpacing(10);

    auto *colors = Named(new QGroupBox(QStringLiteral("Colors"), optionsPanel), "GroupBox4");
    auto *colorGrid = new QGridLayout(colors);
    colorGrid->setContentsMargins(8, 6, 8, 6);
    auto swatch = [this, colors](const char *name, QAction *action) {
        auto *button = Named(new QToolButton(colors), name);
        button->setAutoRaise(true);
        button->setFixedSize(23, 22);
        button->setIconSize(QSize(16, 16));
        SetHint(button, action->toolTip());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        return button;
    };
    btnBackColor = swatch("btnBackColor", actBackgroundColor);
    btnForeColor = swatch("btnForeColor", actForegroundColor);
    colorGrid->addWidget(Named(new QLabel(QStringLiteral("Background:"), colors), "Label2"), 0, 0);
    colorGrid->addWidget(btnBackColor, 0, 1);
    colorGrid->addWidget(Named(new QLabel(QStringLiteral("Foreground:"), colors), "Label3"), 1, 0);
    colorGrid->addWidget(btnForeColor, 1, 1);

    auto *border = Named(new QGroupBox(QStringLiteral("Border"), optionsPanel), "GroupBox5");
    auto *borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(6, 6, 6, 6);
    cbBorderType = Named(new QComboBox(border), "cbBorderType");
    cbBorderType->addItems({QStringLiteral("None"), QStringLiteral("Top and Bottom"), QStringLiteral("All")});
    SetHint(cbBorderType, QStringLiteral("Border type"));
    connect(cbBorderType, &QComboBox::activated, this,
            [this](int index) { Guarded([&] { cbBorderTypeChange(index); }); });
    seBorderWidth = Named(new QSpinBox(border), "seBorderWidth");
    seBorderWidth->setRange(1, 10);
    seBorderWidth->setValue(1);
    seBorderWidth->setEnabled(false);
    SetHint(seBorderWidth, QStringLiteral("Border width"));
    // Only values within 1 to 10 are ever reported; an empty text reports nothing.
    connect(seBorderWidth, &QSpinBox::valueChanged, this,
            [this](int value) { Guarded([&] { seBorderWidthChange(value); }); });
    borderLayout->addWidget(cbBorderType);
    borderLayout->addWidget(seBorderWidth);

    optLayout->addWidget(colors);
    optLayout->addWidget(border);
    for (QWidget *w : {static_cast<QWidget *>(symbologyPanel), static_cast<QWidget *>(optionsPanel)})
        w->setFont(Regular(font()));

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->setSpacing(0);
    groupLayout->addWidget(symbologyPanel);
    groupLayout->addWidget(optionsPanel);
    groupLayout->addStretch(1);
    // The panel never gets narrower than its captions need at the font in use
    // (200 pixels at the least).
    Panel4->setMinimumWidth(std::max(200, Panel4->minimumSizeHint().width()));
    return Panel4;
}

QWidget *TfrmBarcode::CreateZoomColumn()
{
    auto *Panel5 = Panel("Panel5");
    Panel5->setFixedWidth(28);
    auto *layout = new QVBoxLayout(Panel5);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    auto *sbNormal = Named(new QToolButton(Panel5), "sbNormal");
    sbNormal->setIcon(ProgramIcon("zoom-original", "zoom-original"));
    sbNormal->setAutoRaise(true);
    sbNormal->setFixedSize(22, 22);
    SetHint(sbNormal, QStringLiteral("Normal preview"));
    connect(sbNormal, &QToolButton::clicked, this, [this] { Guarded([this] { sbNormalClick(); }); });
    tbScale = Named(new QSlider(Qt::Vertical, Panel5), "tbScale");
    tbScale->setRange(kZoomMinimum, kZoomMaximum);
    tbScale->setValue(kZoomNormal);
    tbScale->setSingleStep(1);
    tbScale->setPageStep(2);
    tbScale->setTickPosition(QSlider::NoTicks);
    tbScale->setInvertedAppearance(true); // the minimum, the largest factor, at the top
    tbScale->setInvertedControls(true);
    SetHint(tbScale, QStringLiteral("Preview zoom"));
    connect(tbScale, &QSlider::valueChanged, this, [this](int position) { Guarded([&] { tbScaleChange(position); }); });

    layout->addWidget(sbNormal);
    layout->addWidget(SpeedButton("SpeedButton4", actIncreaseSize, Panel5));
    layout->addWidget(tbScale, 1, Qt::AlignHCenter);
    layout->addWidget(SpeedButton("SpeedButton5", actDecreaseSize, Panel5));
    layout->addWidget(SpeedButton("sbRotateLeft", actRotateLeft, Panel5));
    layout->addWidget(SpeedButton("sbRotateRight", actRotateRight, Panel5));
    return Panel5;
}

QWidget *TfrmBarcode::CreatePreviewPanel()
{
    auto *Panel6 = Panel("Panel6");
    auto *group = FilledGroup(Panel6, QStringLiteral("Preview"), "GroupBox2");

    ScrollBox = Named(new QScrollArea(group), "ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = ScrollBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox->setPalette(white);
    ScrollBox->setBackgroundRole(QPalette::Window);
    ScrollBox->viewport()->setAutoFillBackground(true);
    ScrollBox->viewport()->setPalette(white);
    scrollContent = Panel("scrollContent");
    scrollContent->setAutoFillBackground(true);
    scrollContent->setPalette(white);
    panelPaint = Panel("panelPaint", scrollContent);
    panelPaint->setAutoFillBackground(true);
    panelPaint->setPalette(white);
    PaintArea = Named(new PaintBox(panelPaint), "PaintArea");
    PaintArea->OnPaint = [this](QPainter &painter) { PaintAreaPaint(painter); };
    ScrollBox->setWidget(scrollContent);
    ScrollBox->installEventFilter(this);

    // Below the preview: what was made, and whether it scans.
    lblReadout = Named(new QLabel(group), "lblReadout");
    lblScanCheck = Named(new QLabel(group), "lblScanCheck");
    for (QLabel *label : {lblReadout, lblScanCheck}) {
        label->setFont(Regular(font()));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    SetHint(lblReadout, QStringLiteral("The symbol as encoded: version, error correction, mask and how full it is."));
    SetHint(lblScanCheck, kScanCheckHint);

    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(lblReadout);
    layout->addWidget(lblScanCheck);
    return Panel6;
}

QWidget *TfrmBarcode::CreateInputArea()
{
    auto *Panel3 = Panel("Panel3");
    auto *group = FilledGroup(Panel3, QStringLiteral("Input Data"), "GroupBox3");
    auto *pcData = Named(new QTabWidget(group), "pcData");
    pcData->setFont(Regular(font()));
    pcData->tabBar()->setFont(Bold(font()));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(pcData);

    auto *TabSheet1 = Panel("TabSheet1");
    pcData->addTab(TabSheet1, QStringLiteral("Data"));
    auto *page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    Panel2 = Panel("Panel2", TabSheet1);
    Panel2->setFixedHeight(82);
    auto *p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(0);
    Panel9 = Panel("Panel9", Panel2);
    auto *Panel8 = Panel("Panel8", Panel2);
    Panel8->setFixedWidth(97);
    btnLoadFromFile = Named(new QPushButton(QStringLiteral("Load"), Panel8), "btnLoadFromFile");
    btnLoadFromFile->setGeometry(8, 1, 83, 33);
    btnLoadFromFile->setFont(Bold(font()));
    btnLoadFromFile->setIcon(ProgramIcon("load", "document-open"));
    SetHint(btnLoadFromFile, QStringLiteral("Load data from file."));
    connect(btnLoadFromFile, &QPushButton::clicked, this, [this] { Guarded([this] { btnLoadFromFileClick(); }); });
    p2->addWidget(Panel9, 1);
    p2->addWidget(Panel8);

    auto *Panel7 = Panel("Panel7", TabSheet1);
    auto *grid = new QGridLayout(Panel7);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    lblCharset = Named(new QLabel(Panel7), "lblCharset");
    lblExample = Named(new QLabel(Panel7), "lblExample");
    // Accent-coloured text, adjusted wherever the palette leaves it hard to read.
    for (QLabel *label : {lblCharset, lblExample})
        KeepTextReadable(label, [](const QPalette &p) { return p.color(QPalette::Highlight); });
    lblExample->setTextFormat(Qt::PlainText);
    lblCharset->setTextFormat(Qt::PlainText);
    Label4 = Named(new LinkLabel(QStringLiteral("Example:"), Panel7), "Label4");
    KeepTextReadable(Label4, [](const QPalette &) { return ToQColor(kNavy); });
    connect(Label4, &LinkLabel::clicked, this, [this] { Guarded([this] { Label4Click(); }); });
    grid->addWidget(Named(new QLabel(QStringLiteral("Charset:"), Panel7), "Label5"), 0, 0);
    grid->addWidget(lblCharset, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(lblExample, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    auto *btnAds = Named(new QPushButton(QStringLiteral("Vantrel Suite - get more features!"), TabSheet1), "btnAds");
    btnAds->setFixedHeight(35);
    btnAds->setFont(Bold(font()));
    connect(btnAds, &QPushButton::clicked, this, [this] { Guarded([this] { btnAdsClick(); }); });

    page->addWidget(Panel2);
    page->addWidget(Panel7, 1);
    page->addWidget(btnAds);

    m_symbolOptions = new SymbolOptionsBox(pcData);
    m_symbolOptions->OnChange = [this] { Guarded([this] { SymbolOptionsChange(); }); };
    m_symbolOptions->ChoosePageColour = [this](const QColor &initial) { return m_dialogs.ChooseColor(this, initial); };
    pcData->addTab(m_symbolOptions, QStringLiteral("Symbol"));
    m_styleOptions = new StyleOptionsBox(m_dialogs, pcData);
    m_styleOptions->OnChange = [this] {
        Guarded([this] {
            m_styleOptions->Apply(m_cycle.Settings);
            Regenerate();
        });
    };
    pcData->addTab(m_styleOptions, QStringLiteral("Style"));
    // The two pages make their controls when first shown; the Tab order then
    // takes them in.
    for (OptionsPage *options : {static_cast<OptionsPage *>(m_symbolOptions), static_cast<OptionsPage *>(m_styleOptions)})
        options->OnBuilt = [this] { MakeWindowReachable(this); };
    Panel3->setMinimumHeight(150);
    return Panel3;
}

void TfrmBarcode::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    statusPanel0 = Named(new StatusPanel(bar), "statusPanel0");
    statusPanel0->setMinimumWidth(120);
    statusPanel0->setMaximumWidth(400);
    statusPanel0->OnDraw = [this](QPainter &painter, const QString &text) { statusBarDrawPanel(painter, text); };
    statusPanel1 = Named(new QLabel(bar), "statusPanel1");
    statusPanel1->setFixedWidth(140);
    statusPanel2 = Named(new QLabel(bar), "statusPanel2");
    statusPanel2->setFixedWidth(160);
    statusPanel3 = Named(new QLabel(bar), "statusPanel3");
    statusPanel3->setFixedWidth(50);
    bar->addWidget(statusPanel0, 1);
    bar->addWidget(statusPanel1);
    bar->addWidget(statusPanel2);
    bar->addWidget(statusPanel3);
}

bool TfrmBarcode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox && event->type() == QEvent::Resize)
        Guarded([this] { ScrollBoxResize(); });
    return QMainWindow::eventFilter(watched, event);
}
