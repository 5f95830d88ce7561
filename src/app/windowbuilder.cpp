// The main window's widget tree: its actions, menus and tool bar, the
// panels of the first screen, the content pages' tabs and the status bar,
// made in the window's creation order, each control connected to its
// handler on the window. The window keeps the controls (by their stated
// names) and only wires and delegates.
#include "windowbuilder.h"

#include "accessibility.h"
#include "barcodeform.h"
#include "dialogs.h"
#include "fontwarmup.h"
#include "icons.h"
#include "linklabel.h"
#include "paintbox.h"
#include "generation/zoom.h"
#include "statuspanel.h"
#include "styleoptions.h"
#include "symboloptions.h"
#include "text/payloads.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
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
#include <algorithm>

namespace {


// The font arrives by value, so the caller's own keeps its weight; family and size carry over.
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

// Returns the pointer it was given with its type unchanged, so an object can be made, named and
// stored in one expression. It serves actions and menus as well as widgets, since setObjectName is
// all it needs. The pointer must not be null.
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Made without a parent, the panel belongs to nobody until a splitter, tab widget or scroll area
// takes it over.
QWidget *Panel(const char *name, QWidget *parent = nullptr)
{
    return Named(new QWidget(parent), name);
}

// A panel filled by a group box whose caption is bold.
QGroupBox *FilledGroup(QWidget *panel, const QString &title, const char *name)
{
    auto *group = Named(new QGroupBox(title, panel), name);
    // Widgets inside the group inherit this bold font unless they set their own, which is why the
    // callers give their inner panels and labels Regular(...).
    group->setFont(Bold(panel->font()));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);
    return group;
}

// The tool tip appears at the pointer, the status tip in the status bar while the pointer is over
// the widget.
void SetHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// A flat 22 x 22 button that runs `action` and shows only its icon.
QToolButton *SpeedButton(const char *name, QAction *action, QWidget *parent)
{
    auto *button = Named(new QToolButton(parent), name);
    // The button takes icon, hints and enabled state from the action and follows its later
    // changes. A click triggers the action, so no separate connection is needed.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

// Stands outside the unnamed namespace, so the wording can be shared with code beyond the builder.
QString ScanCheckHint()
{
    return QStringLiteral("Whether the image decodes to the text, read by two barcode readers on its page, and its "
                          "print-quality grade after ISO/IEC 15415.");
}

// The order of the calls matters. The actions come first, because the menus, the tool bar, the
// zoom column and the colour buttons all use their pointers. The menus come before the tool bar,
// whose drop-down buttons open the same Export1 and Border1 menus.
void WindowBuilder::Build()
{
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
    // The zoom column holds icons and a slider but no captions, so it can be made before the wait
    // for the fonts.
    rightLayout->addWidget(CreateZoomColumn());
    // The preview's group box measures the window's first caption: the
    // fonts' configuration, read ahead on a thread of its own, must be there.
    AwaitFontConfiguration();
    // The stretch of 1 gives the preview all the width the fixed zoom column leaves.
    rightLayout->addWidget(CreatePreviewPanel(), 1);
    QWidget *barcodePanel = CreateBarcodePanel();
    // A splitter places its widgets in the order they are added, so the barcode panel stands on
    // the left although it was made after the preview.
    Splitter2->addWidget(barcodePanel);
    Splitter2->addWidget(right);
    // When the window is resized, the right side takes the change and the barcode panel keeps its
    // width.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // 280 pixels at 96 dpi with Tahoma 8; a larger font widens the panel so
    // that no caption is clipped.
    const int barcodeWidth = std::max(280, barcodePanel->minimumWidth());
    // With a minimum width of 240 the split is 280 and 437; with a minimum of 310 it is 310 and
    // 407.
    Splitter2->setSizes({barcodeWidth, 717 - barcodeWidth});
    auto *upperLayout = new QHBoxLayout(Panel1);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(Splitter2);

    auto *Splitter1 = Named(new QSplitter(Qt::Vertical, self), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(3);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(CreateInputArea());
    // Extra height goes to the upper part; the input area keeps its own until the user drags the
    // handle.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    self->setCentralWidget(Splitter1);
    // Image files and images dropped anywhere on the window are read; text
    // files load as "Load" does; dropped text goes into the editor.
    self->setAcceptDrops(true);
    CreateStatusBar();

    // The client area is 717 x 523 below the menu bar, centred on the screen.
    self->resize(717, 523 + self->menuBar()->sizeHint().height());
    // The upper part gets 523 - 29 - 19 - 232 = 243 and the input area 232. A splitter treats
    // these as proportions when its real height differs from their sum, so another font or style
    // does not break the layout.
    Splitter1->setSizes({523 - 29 - 19 - 232, 232});
}

// The window is the action's parent and so owns it. Without `icon` the action has no picture, and
// `themeIcon` is then not looked at. Connecting the action to a handler is left to the caller.
QAction *WindowBuilder::MakeAction(const char *name, const QString &caption, const QString &hint,
                                   const char *icon, const char *themeIcon)
{
    auto *action = Named(new QAction(caption, self), name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (icon)
        action->setIcon(ProgramIcon(icon, themeIcon));
    return action;
}

void WindowBuilder::CreateActions()
{
    // One row per command: the field that holds its action, its name, caption,
    // hint, icon (program's and theme's) and handler.
    struct CommandRow {
        // Pointers to members let one loop store each action in its own field and call its own
        // handler. A new command needs a row here, its field and handler on the window, and a
        // place in a menu or tool bar.
        QAction *TfrmBarcode::*Field;
        const char *Name;
        const char *Caption;
        const char *Hint;
        const char *Icon;
        const char *ThemeIcon;
        void (TfrmBarcode::*Handler)();
    };
    // The rows' order decides only the order in which the actions are made; their places in the
    // menus are set in CreateMenus.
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
        {&TfrmBarcode::actBorderAll, "actBorderAll", "All", "Border top, bottom, left and right.", nullptr,
         nullptr, &TfrmBarcode::actBorderAllExecute},
        {&TfrmBarcode::actRotateLeft, "actRotateLeft", "Left", "Rotate image left.", "rotate-left",
         "object-rotate-left", &TfrmBarcode::actRotateLeftExecute},
        {&TfrmBarcode::actRotateRight, "actRotateRight", "Right", "Rotate image right.", "rotate-right",
         "object-rotate-right", &TfrmBarcode::actRotateRightExecute},
        {&TfrmBarcode::actBackgroundColor, "actBackgroundColor", "Set background color",
         "Choose background color.", "background-color", nullptr, &TfrmBarcode::actBackgroundColorExecute},
        {&TfrmBarcode::actForegroundColor, "actForegroundColor", "Set foreground color",
         "Choose foreground color.", "foreground-color", nullptr, &TfrmBarcode::actForegroundColorExecute},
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
        {&TfrmBarcode::actIncreaseSize, "actIncreaseSize", "Increase size", "Increase size.", "zoom-in",
         "zoom-in", &TfrmBarcode::actIncreaseSizeExecute},
        {&TfrmBarcode::actDecreaseSize, "actDecreaseSize", "Decrease size", "Decrease size.", "zoom-out",
         "zoom-out", &TfrmBarcode::actDecreaseSizeExecute},
    };
    for (const CommandRow &row : commands) {
        // Caption and hint are read as UTF-8, because some captions end in an ellipsis, which
        // Latin-1 does not have.
        QAction *action = MakeAction(row.Name, QString::fromUtf8(row.Caption), QString::fromUtf8(row.Hint),
                                     row.Icon, row.ThemeIcon);
        const auto handler = row.Handler;
        // The lambda copies the window pointer instead of capturing the builder, so the connection
        // does not depend on the builder still existing when the command runs. The window is also
        // the context object: the connection ends with it.
        QObject::connect(action, &QAction::triggered, self,
                         [self = self, handler] { self->Guarded([&] { (self->*handler)(); }); });
        // Stores the action in the field the row names; for the first row this is self->actClear =
        // action. The menus and the tool bar read these fields afterwards.
        self->*row.Field = action;
    }
    for (QAction *a : {self->actBorderNone, self->actBorderTB, self->actBorderAll})
        a->setCheckable(true);
    // Agrees with the border combo box, which starts at its first entry "None", and with the
    // disabled width box. The handlers hang on triggered, which setChecked does not emit, so
    // nothing runs here.
    self->actBorderNone->setChecked(true);

    for (const ExportFormatInfo &info : kExportFormats) {
        QAction *action = MakeAction(info.Command, QString::fromLatin1(info.Caption),
                                     QString::fromLatin1(info.Hint), "image", "image-x-generic");
        // Copied out of the row, so the lambda holds the format itself and not a reference to the
        // loop's variable.
        const ExportFormat format = info.Format;
        QObject::connect(action, &QAction::triggered, self,
                         [self = self, format] { self->Guarded([&] { self->ExportImage(format); }); });
        // The slot is the format's numeric value, so the array needs room for the largest one.
        // CreateMenus walks this array, which makes the Export menu follow the enum's values and
        // not the order of kExportFormats.
        self->actExport[size_t(format)] = action;
    }
}

void WindowBuilder::CreateMenus()
{
    QMenuBar *bar = self->menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));
    QMenu *file = Named(bar->addMenu(QStringLiteral("&File")), "File1");
    file->addAction(self->actClear);
    file->addAction(self->actOpenImage);
    // Kept on the window because the tool bar's Export button drops down this same menu; an entry
    // added here appears in both places.
    self->Export1 =
        Named(file->addMenu(ProgramIcon("export", "document-save-as"), QStringLiteral("&Export")), "Export1");
    // A submenu's entry in its parent menu is an action of its own, and the status bar text has to
    // be set on that.
    self->Export1->menuAction()->setStatusTip(QStringLiteral("Export"));
    for (QAction *action : self->actExport)
        self->Export1->addAction(action);
    file->addAction(self->actSaveToClipboard);
    file->addAction(self->actPrint);
    file->addAction(self->actPrintLabels);
    file->addSeparator();
    file->addAction(self->actExit);

    QMenu *edit = Named(bar->addMenu(QStringLiteral("Edit")), "Edit1");
    edit->addAction(self->actPasteImage);
    edit->addAction(self->actReadScreen);
    // Shared with the tool bar in the same way, so the check marks of the border actions show
    // alike in both.
    self->Border1 = Named(edit->addMenu(ProgramIcon("border"), QStringLiteral("Border")), "Border1");
    self->Border1->menuAction()->setStatusTip(QStringLiteral("Border"));
    self->Border1->addActions({self->actBorderNone, self->actBorderTB, self->actBorderAll});
    QMenu *rotate = Named(edit->addMenu(QStringLiteral("Rotate")), "Rotate1");
    rotate->menuAction()->setStatusTip(QStringLiteral("Rotate"));
    rotate->addActions({self->actRotateLeft, self->actRotateRight});
    edit->addAction(self->actBackgroundColor);
    edit->addAction(self->actForegroundColor);

    // addMenu does not take ownership of a ready-made menu; CreateInsertMenu has already made it a
    // child of the window. Calling it here places it between Edit and Help.
    bar->addMenu(CreateInsertMenu());

    QMenu *help = Named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    help->addAction(self->actWebSite);
    help->addAction(self->actAbout);
}

void WindowBuilder::CreateToolBar()
{
    self->tlbMain = Named(self->addToolBar(QStringLiteral("Main")), "tlbMain");
    self->tlbMain->setMovable(false);
    self->tlbMain->setFloatable(false);
    self->tlbMain->setIconSize(QSize(16, 16));
    self->tlbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Together with the next line this keeps the bar in view. A right click on it opens no menu,
    // and its hidden toggle action gives the main window's own pop-up menu no entry to switch it
    // off.
    self->tlbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    self->tlbMain->toggleViewAction()->setVisible(false);

    // Makes a button with a separate arrow part and appends it to the bar, so the calls below must
    // stand in the order in which the buttons are to appear. `theme` may be null, as it is for the
    // border button.
    auto dropDown = [self = self](const char *name, QMenu *menu, const char *icon, const char *theme,
                                  const QString &hint) {
        auto *button = Named(new QToolButton(self->tlbMain), name);
        button->setIcon(ProgramIcon(icon, theme));
        button->setMenu(menu);
        // In this mode only the arrow opens the menu by itself; a click on the face just emits
        // clicked.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        SetHint(button, hint);
        // A click on the face drops the list down, just as the arrow does.
        QObject::connect(button, &QToolButton::clicked, button, &QToolButton::showMenu);
        self->tlbMain->addWidget(button);
        return button;
    };
    dropDown("tbExport", self->Export1, "export", "document-save-as", QStringLiteral("Export"));
    self->tlbMain->addSeparator();
    self->tlbMain->addAction(self->actClear);
    // The tool bar makes the button itself when the action is added. Asked before addAction,
    // widgetForAction returns null and Named would dereference it.
    Named(self->tlbMain->widgetForAction(self->actClear), "tbClear");
    self->tlbMain->addAction(self->actReadScreen);
    Named(self->tlbMain->widgetForAction(self->actReadScreen), "tbReadScreen");
    self->tlbMain->addSeparator();
    dropDown("tbBorder", self->Border1, "border", nullptr, QStringLiteral("Border"));
    self->tlbMain->addAction(self->actRotateLeft);
    Named(self->tlbMain->widgetForAction(self->actRotateLeft), "tbRotateLeft");
    // This button runs the handler itself and carries no hint.
    auto *rotateRight = Named(new QToolButton(self->tlbMain), "tbRotateRight");
    // The icon is taken once. As the button is not tied to the action, later changes to the
    // action's icon or enabled state do not reach it.
    rotateRight->setIcon(self->actRotateRight->icon());
    rotateRight->setAutoRaise(true);
    QObject::connect(rotateRight, &QToolButton::clicked, self,
                     [self = self] { self->Guarded([self] { self->actRotateRightExecute(); }); });
    self->tlbMain->addWidget(rotateRight);
    self->tlbMain->addAction(self->actBackgroundColor);
    Named(self->tlbMain->widgetForAction(self->actBackgroundColor), "tbBackgroundColor");
    self->tlbMain->addAction(self->actForegroundColor);
    Named(self->tlbMain->widgetForAction(self->actForegroundColor), "tbForegroundColor");
}

QWidget *WindowBuilder::CreateBarcodePanel()
{
    auto *Panel4 = Panel("Panel4");
    Panel4->setMinimumWidth(200);
    auto *group = FilledGroup(Panel4, QStringLiteral("Barcode"), "GroupBox1");

    // The two panels' text is regular, not the group's bold: set before
    // their controls exist, it is the font they are first laid out in.
    auto *symbologyPanel = Panel("symbologyPanel", group);
    symbologyPanel->setFont(Regular(self->font()));
    auto *symLayout = new QVBoxLayout(symbologyPanel);
    symLayout->setContentsMargins(7, 3, 7, 3);
    symLayout->setSpacing(3);
    auto *label = Named(new QLabel(QStringLiteral("Symbology:"), symbologyPanel), "Label1");
    // The combo box is made empty; its entries are not part of building the widget tree.
    self->cbSymbology = Named(new QComboBox(symbologyPanel), "cbSymbology");
    SetHint(self->cbSymbology, QStringLiteral("Barcode symbology"));
    // activated is emitted only for a choice by the user. Code can fill the list or set the
    // current index without running cbSymbologyChange.
    QObject::connect(self->cbSymbology, &QComboBox::activated, self,
                     [self = self] { self->Guarded([self] { self->cbSymbologyChange(); }); });
    symLayout->addWidget(label);
    symLayout->addWidget(self->cbSymbology);

    auto *optionsPanel = Panel("optionsPanel", group);
    optionsPanel->setFont(Regular(self->font()));
    auto *optLayout = new QHBoxLayout(optionsPanel);
    optLayout->setContentsMargins(7, 5, 7, 5);
    optLayout->setSpacing(10);

    auto *colors = Named(new QGroupBox(QStringLiteral("Colors"), optionsPanel), "GroupBox4");
    auto *colorGrid = new QGridLayout(colors);
    colorGrid->setContentsMargins(8, 6, 8, 6);
    // Makes a colour button that triggers the action without adopting it as its default action. It
    // would otherwise show the action's icon; this way its icon is its own and can be set apart
    // from the menu's. The click still passes through the action's guarded handler.
    auto swatch = [self = self, colors](const char *name, QAction *action) {
        auto *button = Named(new QToolButton(colors), name);
        button->setAutoRaise(true);
        button->setFixedSize(23, 22);
        button->setIconSize(QSize(16, 16));
        SetHint(button, action->toolTip());
        QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
        return button;
    };
    self->btnBackColor = swatch("btnBackColor", self->actBackgroundColor);
    self->btnForeColor = swatch("btnForeColor", self->actForegroundColor);
    colorGrid->addWidget(Named(new QLabel(QStringLiteral("Background:"), colors), "Label2"), 0, 0);
    colorGrid->addWidget(self->btnBackColor, 0, 1);
    colorGrid->addWidget(Named(new QLabel(QStringLiteral("Foreground:"), colors), "Label3"), 1, 0);
    colorGrid->addWidget(self->btnForeColor, 1, 1);

    auto *border = Named(new QGroupBox(QStringLiteral("Border"), optionsPanel), "GroupBox5");
    auto *borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(6, 6, 6, 6);
    self->cbBorderType = Named(new QComboBox(border), "cbBorderType");
    // The handler receives the index of the entry: 0 for None, 1 for Top and Bottom, 2 for All.
    // Reordering these texts changes what cbBorderTypeChange is told.
    self->cbBorderType->addItems({QStringLiteral("None"), QStringLiteral("Top and Bottom"), QStringLiteral("All")});
    SetHint(self->cbBorderType, QStringLiteral("Border type"));
    QObject::connect(self->cbBorderType, &QComboBox::activated, self,
            [self = self](int index) { self->Guarded([&] { self->cbBorderTypeChange(index); }); });
    self->seBorderWidth = Named(new QSpinBox(border), "seBorderWidth");
    // Range and value are set before valueChanged is connected, so building the box runs no
    // handler. Later on the signal also fires when code sets a different value, unlike activated
    // on the combo boxes.
    self->seBorderWidth->setRange(1, 10);
    self->seBorderWidth->setValue(1);
    // A width means nothing while the border type is None, the starting choice.
    self->seBorderWidth->setEnabled(false);
    SetHint(self->seBorderWidth, QStringLiteral("Border width"));
    // Only values within 1 to 10 are ever reported; an empty text reports nothing.
    QObject::connect(self->seBorderWidth, &QSpinBox::valueChanged, self,
            [self = self](int value) { self->Guarded([&] { self->seBorderWidthChange(value); }); });
    borderLayout->addWidget(self->cbBorderType);
    borderLayout->addWidget(self->seBorderWidth);

    optLayout->addWidget(colors);
    optLayout->addWidget(border);

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->setSpacing(0);
    groupLayout->addWidget(symbologyPanel);
    groupLayout->addWidget(optionsPanel);
    // Takes up the spare height, so the two panels stay at the top with their natural heights.
    groupLayout->addStretch(1);
    // The panel never gets narrower than its captions need at the font in use
    // (200 pixels at the least).
    Panel4->setMinimumWidth(std::max(200, Panel4->minimumSizeHint().width()));
    return Panel4;
}

QWidget *WindowBuilder::CreateZoomColumn()
{
    auto *Panel5 = Panel("Panel5");
    // Just wide enough for the 22-pixel buttons with a margin of 3 on each side: 22 + 2 * 3 = 28.
    Panel5->setFixedWidth(28);
    auto *layout = new QVBoxLayout(Panel5);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);
    auto *sbNormal = Named(new QToolButton(Panel5), "sbNormal");
    sbNormal->setIcon(ProgramIcon("zoom-original", "zoom-original"));
    sbNormal->setAutoRaise(true);
    sbNormal->setFixedSize(22, 22);
    SetHint(sbNormal, QStringLiteral("Normal preview"));
    QObject::connect(sbNormal, &QToolButton::clicked, self,
                     [self = self] { self->Guarded([self] { self->sbNormalClick(); }); });
    self->tbScale = Named(new QSlider(Qt::Vertical, Panel5), "tbScale");
    self->tbScale->setRange(kZoomMinimum, kZoomMaximum);
    // Set before the signal is connected, so tbScaleChange does not run while the window is still
    // being built.
    self->tbScale->setValue(kZoomNormal);
    self->tbScale->setSingleStep(1);
    self->tbScale->setPageStep(2);
    self->tbScale->setTickPosition(QSlider::NoTicks);
    self->tbScale->setInvertedAppearance(true); // the minimum, the largest factor, at the top
    // Turns the keys round to match the turned scale: Up lowers the value by 1 and Page Up by 2,
    // both moving the handle upwards to the larger factors. Without it the handle would move
    // against the key.
    self->tbScale->setInvertedControls(true);
    SetHint(self->tbScale, QStringLiteral("Preview zoom"));
    // Fires for every change of the value, whether by mouse, by key or by setValue from code, but
    // not when the value stays the same. The inner lambda borrows `position` by reference, so it
    // must run before this call returns.
    QObject::connect(self->tbScale, &QSlider::valueChanged, self,
                     [self = self](int position) { self->Guarded([&] { self->tbScaleChange(position); }); });

    layout->addWidget(sbNormal);
    // The enlarging button stands above the slider and the reducing one below it, matching the
    // slider's direction.
    layout->addWidget(SpeedButton("SpeedButton4", self->actIncreaseSize, Panel5));
    // The slider alone stretches; the buttons keep their fixed size.
    layout->addWidget(self->tbScale, 1, Qt::AlignHCenter);
    layout->addWidget(SpeedButton("SpeedButton5", self->actDecreaseSize, Panel5));
    layout->addWidget(SpeedButton("sbRotateLeft", self->actRotateLeft, Panel5));
    layout->addWidget(SpeedButton("sbRotateRight", self->actRotateRight, Panel5));
    return Panel5;
}

QWidget *WindowBuilder::CreatePreviewPanel()
{
    auto *Panel6 = Panel("Panel6");
    auto *group = FilledGroup(Panel6, QStringLiteral("Preview"), "GroupBox2");

    self->ScrollBox = Named(new QScrollArea(group), "ScrollBox");
    self->ScrollBox->setFrameShape(QFrame::NoFrame);
    // The scroll area leaves its content at whatever size it has, and scroll bars appear once that
    // exceeds the viewport. Code that changes the size of the preview must therefore resize the
    // content itself.
    self->ScrollBox->setWidgetResizable(false);
    self->ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = self->ScrollBox->palette();
    // The same palette goes to the scroll area, its viewport, the content and the paint panel, so
    // that no strip in the window's grey shows around a small symbol.
    white.setColor(QPalette::Window, Qt::white);
    self->ScrollBox->setPalette(white);
    self->ScrollBox->setBackgroundRole(QPalette::Window);
    self->ScrollBox->viewport()->setAutoFillBackground(true);
    self->ScrollBox->viewport()->setPalette(white);
    self->scrollContent = Panel("scrollContent");
    // A plain QWidget does not fill its background by itself; without this the palette's white
    // would have no effect on it.
    self->scrollContent->setAutoFillBackground(true);
    self->scrollContent->setPalette(white);
    self->panelPaint = Panel("panelPaint", self->scrollContent);
    self->panelPaint->setAutoFillBackground(true);
    self->panelPaint->setPalette(white);
    self->PaintArea = Named(new PaintBox(self->panelPaint), "PaintArea");
    // The paint box supplies only the surface; what is drawn on it is decided in the window's
    // PaintAreaPaint.
    self->PaintArea->OnPaint = [self = self](QPainter &painter) { self->PaintAreaPaint(painter); };
    // The scroll area takes ownership of the content, which had no parent until now.
    self->ScrollBox->setWidget(self->scrollContent);
    // The window sees the scroll area's own events, such as a resize, before the area handles
    // them. Events of the viewport, a separate widget, do not pass through this filter.
    self->ScrollBox->installEventFilter(self);

    // Below the preview: what was made, and whether it scans.
    self->lblReadout = Named(new QLabel(group), "lblReadout");
    self->lblScanCheck = Named(new QLabel(group), "lblScanCheck");
    for (QLabel *label : {self->lblReadout, self->lblScanCheck}) {
        // The labels are children of the group and would otherwise inherit its bold caption font.
        label->setFont(Regular(self->font()));
        // Text that looks like markup is shown letter by letter instead of being interpreted.
        label->setTextFormat(Qt::PlainText);
        // A long line wraps and makes the label taller; without this it would force the whole
        // panel wider.
        label->setWordWrap(true);
    }
    SetHint(self->lblReadout,
            QStringLiteral("The symbol as encoded: version, error correction, mask and how full it is."));
    SetHint(self->lblScanCheck, ScanCheckHint());

    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(3, 0, 3, 3);
    // The preview has the only stretch, so it gives up height when a label below needs another
    // line.
    layout->addWidget(self->ScrollBox, 1);
    layout->addWidget(self->lblReadout);
    layout->addWidget(self->lblScanCheck);
    return Panel6;
}

QWidget *WindowBuilder::CreateInputArea()
{
    auto *Panel3 = Panel("Panel3");
    auto *group = FilledGroup(Panel3, QStringLiteral("Input Data"), "GroupBox3");
    auto *pcData = Named(new QTabWidget(group), "pcData");
    pcData->setFont(Regular(self->font()));
    // The tab bar is a child of the tab widget and would take its regular font, so the bold of the
    // tab captions is set on it directly.
    pcData->tabBar()->setFont(Bold(self->font()));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(pcData);

    auto *TabSheet1 = Panel("TabSheet1");
    pcData->addTab(TabSheet1, QStringLiteral("Data"));
    auto *page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    self->Panel2 = Panel("Panel2", TabSheet1);
    // The height is fixed, so when the input area grows the room goes to the charset and example
    // lines below.
    self->Panel2->setFixedHeight(82);
    auto *p2 = new QHBoxLayout(self->Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(0);
    // An empty holder kept on the window. It has the row's only stretch and so gets all the width
    // except the 97 pixels of Panel8.
    self->Panel9 = Panel("Panel9", self->Panel2);
    auto *Panel8 = Panel("Panel8", self->Panel2);
    Panel8->setFixedWidth(97);
    self->btnLoadFromFile = Named(new QPushButton(QStringLiteral("Load"), Panel8), "btnLoadFromFile");
    // Panel8 has no layout, so the button's place is given by hand: it ends at 8 + 83 = 91 of the
    // panel's 97 pixels. A longer caption or larger font does not widen it.
    self->btnLoadFromFile->setGeometry(8, 1, 83, 33);
    self->btnLoadFromFile->setFont(Bold(self->font()));
    self->btnLoadFromFile->setIcon(ProgramIcon("load", "document-open"));
    SetHint(self->btnLoadFromFile, QStringLiteral("Load data from file."));
    QObject::connect(self->btnLoadFromFile, &QPushButton::clicked, self,
                     [self = self] { self->Guarded([self] { self->btnLoadFromFileClick(); }); });
    p2->addWidget(self->Panel9, 1);
    p2->addWidget(Panel8);

    auto *Panel7 = Panel("Panel7", TabSheet1);
    auto *grid = new QGridLayout(Panel7);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    self->lblCharset = Named(new QLabel(Panel7), "lblCharset");
    self->lblExample = Named(new QLabel(Panel7), "lblExample");
    // Accent-coloured text, adjusted wherever the palette leaves it hard to read.
    for (QLabel *label : {self->lblCharset, self->lblExample})
        KeepTextReadable(label, [](const QPalette &p) { return p.color(QPalette::Highlight); });
    // An example may contain characters such as "<" or "&", which must appear as they are.
    self->lblExample->setTextFormat(Qt::PlainText);
    self->lblCharset->setTextFormat(Qt::PlainText);
    self->Label4 = Named(new LinkLabel(QStringLiteral("Example:"), Panel7), "Label4");
    // The colour is given as a function, as for the two labels above, though this one ignores the
    // palette and always starts from the same navy.
    KeepTextReadable(self->Label4, [](const QPalette &) { return ToQColor(TfrmBarcode::kNavy); });
    QObject::connect(self->Label4, &LinkLabel::clicked, self,
                     [self = self] { self->Guarded([self] { self->Label4Click(); }); });
    grid->addWidget(Named(new QLabel(QStringLiteral("Charset:"), Panel7), "Label5"), 0, 0);
    grid->addWidget(self->lblCharset, 0, 1);
    grid->addWidget(self->Label4, 1, 0);
    grid->addWidget(self->lblExample, 1, 1);
    grid->setColumnStretch(1, 1);
    // Row 2 holds nothing and takes the spare height, which keeps the two lines together at the
    // top.
    grid->setRowStretch(2, 1);

    auto *btnAds = Named(new QPushButton(QStringLiteral("Vantrel Suite - get more features!"), TabSheet1), "btnAds");
    btnAds->setFixedHeight(35);
    btnAds->setFont(Bold(self->font()));
    QObject::connect(btnAds, &QPushButton::clicked, self,
                     [self = self] { self->Guarded([self] { self->btnAdsClick(); }); });

    page->addWidget(self->Panel2);
    // Only the middle panel stretches; the row above it and the button below have fixed heights.
    page->addWidget(Panel7, 1);
    page->addWidget(btnAds);

    // The page's controls are not made yet, since that happens on its first showing. The callbacks
    // are set on the page itself, so they can be in place before then.
    self->m_symbolOptions = new SymbolOptionsBox(pcData);
    self->m_symbolOptions->OnChange = [self = self] { self->Guarded([self] { self->SymbolOptionsChange(); }); };
    // A cancelled dialog is passed on as an empty optional, which the page reads as leaving the
    // colour unchanged.
    self->m_symbolOptions->ChoosePageColour = [self = self](const QColor &initial) {
        return self->m_dialogs.ChooseColor(self, initial);
    };
    pcData->addTab(self->m_symbolOptions, QStringLiteral("Symbol"));
    // This page gets the dialogs through its constructor, where the symbol page is given a single
    // callback for its one colour question.
    self->m_styleOptions = new StyleOptionsBox(self->m_dialogs, pcData);
    self->m_styleOptions->OnChange = [self = self] {
        self->Guarded([self] {
            // The page's choices must reach the settings before Regenerate is called, or the
            // change would not be in them when the symbol is made again.
            self->m_styleOptions->Apply(self->m_cycle.Settings);
            self->Regenerate();
        });
    };
    pcData->addTab(self->m_styleOptions, QStringLiteral("Style"));
    // The two pages make their controls when first shown; the Tab order then
    // takes them in.
    for (OptionsPage *options :
         {static_cast<OptionsPage *>(self->m_symbolOptions), static_cast<OptionsPage *>(self->m_styleOptions)})
        options->OnBuilt = [self = self] { MakeWindowReachable(self); };
    // The splitter does not let its parts collapse, so this is the least height the user can drag
    // the input area to.
    Panel3->setMinimumHeight(150);
    return Panel3;
}

void WindowBuilder::CreateStatusBar()
{
    QStatusBar *bar = self->statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    self->statusPanel0 = Named(new StatusPanel(bar), "statusPanel0");
    self->statusPanel0->setMinimumWidth(120);
    // The panel takes the bar's spare width through its stretch below, but only up to this limit.
    self->statusPanel0->setMaximumWidth(400);
    // The panel's text is handed to the window together with the painter, so the window decides
    // how it looks.
    self->statusPanel0->OnDraw = [self = self](QPainter &painter, const QString &text) {
        self->statusBarDrawPanel(painter, text);
    };
    self->statusPanel1 = Named(new QLabel(bar), "statusPanel1");
    self->statusPanel1->setFixedWidth(140);
    self->statusPanel2 = Named(new QLabel(bar), "statusPanel2");
    self->statusPanel2->setFixedWidth(160);
    self->statusPanel3 = Named(new QLabel(bar), "statusPanel3");
    self->statusPanel3->setFixedWidth(50);
    // Widgets added with addWidget are hidden while the bar shows a temporary message. The status
    // tips set throughout this builder are such messages, so the panels give way while the pointer
    // rests on a control and come back afterwards.
    bar->addWidget(self->statusPanel0, 1);
    bar->addWidget(self->statusPanel1);
    bar->addWidget(self->statusPanel2);
    bar->addWidget(self->statusPanel3);
}

QMenu *WindowBuilder::CreateInsertMenu()
{
    // The window is the parent and deletes the menu; the menu bar only shows it.
    auto *menu = new QMenu(QStringLiteral("&Insert"), self);
    menu->setObjectName(QStringLiteral("Insert1"));
    menu->menuAction()->setStatusTip(QStringLiteral("Insert"));
    for (const PayloadTemplate &row : PayloadTemplates()) {
        // The caption is put in lower case because it stands in mid-sentence: "Contact" gives
        // "Compose a contact and put it in the input."
        const QString hint =
            QStringLiteral("Compose a %1 and put it in the input.").arg(PlainLabel(row.Caption).toLower());
        // The joined name is a temporary that lives until the end of the statement; MakeAction
        // copies it into the object name before then. A row with the id "x" yields "actInsert_x".
        QAction *action = MakeAction(QByteArray("actInsert_").append(row.Id).constData(),
                                     QString::fromUtf8(row.Caption), hint);
        // The lambda keeps this address for as long as the menu exists, so PayloadTemplates must
        // return rows that stay in place and are not built anew for the call.
        const PayloadTemplate *template_ = &row;
        QObject::connect(action, &QAction::triggered, self,
                         [self = self, template_] { self->Guarded([&] { self->InsertTemplate(*template_); }); });
        menu->addAction(action);
    }
    menu->addSeparator();
    // Off by default: a text too long for one symbol is then refused as ever.
    self->actSplitSequence = MakeAction("actSplitSequence", QStringLiteral("Split long texts into a se&quence"),
                                  QStringLiteral("Spread a text too long for one QR Code over up to 16 symbols "
                                                 "(structured append)."));
    self->actSplitSequence->setCheckable(true);
    // toggled reports every change of the check mark, also one made by code, so the symbol is made
    // again whenever splitting is switched on or off.
    QObject::connect(self->actSplitSequence, &QAction::toggled, self,
                     [self = self] { self->Guarded([&] { self->Regenerate(); }); });
    menu->addAction(self->actSplitSequence);
    // Off by default: a sequence is exported one file per symbol, as before.
    self->actSequenceOnePage =
        MakeAction("actSequenceOnePage", QStringLiteral("Export a sequence all on one &page"),
                   QStringLiteral("Export a sequence's symbols side by side in one SVG, PDF or EPS "
                                  "file; the other formats write one file per symbol."));
    // Has no handler: the choice concerns only how a sequence is written to files, so the symbol
    // on screen need not be made again.
    self->actSequenceOnePage->setCheckable(true);
    menu->addAction(self->actSequenceOnePage);
    return menu;
}
