#pragma once

#include "export/exportformat.h"
#include "export/printlayout.h"
#include "text/payloads.h"
#include "generation/regeneration.h"
#include "generation/symbologycatalogue.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <vector>

class Dialogs;
class LinkLabel;
class PaintBox;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class StatusPanel;
class StyleOptionsBox;
class SymbolOptionsBox;
class ScanCheckRunner;
class ReadSymbolCommand;
struct PayloadTemplate;
class TInputEdit;

/// The main window: its controls are built by WindowBuilder; it wires
/// commands to handlers and shows what the regeneration cycle produces. Encoding, framing, preview
/// geometry and file writing live in their own subsystems.
class TfrmBarcode : public QMainWindow {
    Q_OBJECT
    friend class WindowBuilder; ///< builds the widget tree into the controls below
public:
    /// `dialogs` answers every modal question; it must outlive the window.
    explicit TfrmBarcode(Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmBarcode() override;

    // State the other subsystems and the tests read.
    const GenerationSettings &Settings() const { return m_cycle.Settings; }
    /// True while the last regeneration left an encoder message (the cycle's
    /// Failed()) and no sequence of symbols stands in for it; false at
    /// creation.
    bool GenerationError() const { return m_cycle.Failed() && m_sequence.empty(); }
    const QImage &FramedImage() const { return m_cycle.FramedImage(); }
    const QImage &PreviewImage() const { return m_preview; }
    TInputEdit &InputEdit() const { return *m_inputEdit; }
    /// How many times the cycle has run since the window was created.
    int RegenerationCount() const { return m_regenerations; }
    /// The scan check of the shown image: running, or done with its verdict
    /// in "lblScanCheck".
    ScanCheckRunner &ScanChecker() const { return *m_scanCheck; }
    /// The path the save dialog opens on (the last one chosen).
    QString SaveDialogPath() const { return m_savePath; }
    /// The symbols the text was split into when it is too long for one and
    /// "Split long texts into a sequence" is on; empty otherwise.
    const std::vector<std::unique_ptr<RegenerationCycle>> &Sequence() const { return m_sequence; }

    // The cycle and the operations it shares.
    void Regenerate();
    void ShowStatusMessage(const QString &message);
    void ShowImageSize(int width, int height);
    void PlacePreview();

    // Commands (also reachable through the actions).
    void ExportImage(ExportFormat format);
    /// Opens the form of a content template, filled in from the editor's text
    /// when that is the template's payload, and puts the composed text into
    /// the editor as one edit.
    void InsertTemplate(const PayloadTemplate &row);
    /// Opens a dropped or handed-over file (ReadSymbolCommand::OpenFile): an
    /// image is read for symbols, any other file loads as "Load" does.
    bool OpenDroppedFile(const QString &path);
    void CopyImageToClipboard();
    void SetBorderKind(BorderKind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static constexpr ColorRef kNavy = 0x800000; ///< panel 0 after a success, the example link
    static constexpr ColorRef kRed = 0x0000FF;  ///< panel 0 while GenerationError is set

    void FormCreate();
    void FormDestroy();
    void FillSymbologyList();
    /// The catalogue item of the symbology list's line `index` (each line
    /// holds its Symbology id); nullptr for no line.
    const CSymbologyItem *SymbologyItemAt(int index) const;

    /// Runs a handler; an exception it throws is shown in an error box.
    template <typename F> void Guarded(F &&handler)
    {
        try {
            handler();
        } catch (...) {
            ShowHandlerException();
        }
    }
    /// Shows the exception being handled in an error box.
    void ShowHandlerException();

    // Handlers.
    void eInputDataChange(QWidget *sender);
    void cbSymbologyChange();
    void cbBorderTypeChange(int index);
    void seBorderWidthChange(int value);
    void SymbolOptionsChange();
    void ShowReadout(const RegenerationResult &result);
    /// With "Split long texts into a sequence" on, a text one symbol cannot
    /// hold becomes a structured-append sequence shown side by side; false
    /// (and no sequence) when it cannot be made.
    bool ShowSequence(const QString &text);
    /// The sequence's symbols side by side (SideBySide): what printing and
    /// the clipboard take while there is a sequence.
    ExportPicture SequencePicture() const;
    void StartScanCheck(bool ok, const QString &text);
    void tbScaleChange(int position);
    void sbNormalClick();
    void ScrollBoxResize();
    void PaintAreaPaint(QPainter &painter);
    void statusBarDrawPanel(QPainter &painter, const QString &text);
    void actClearExecute();
    void actExitExecute();
    void actRotateLeftExecute();
    void actRotateRightExecute();
    void actBackgroundColorExecute();
    void actForegroundColorExecute();
    void actBorderNoneExecute();
    void actBorderTBExecute();
    void actBorderAllExecute();
    void actIncreaseSizeExecute();
    void actDecreaseSizeExecute();
    void actSaveToClipboardExecute();
    void actPrintExecute();
    void actPrintLabelsExecute();
    void actWebSiteExecute();
    void actAboutExecute();
    void actOpenImageExecute();
    void actPasteImageExecute();
    void actReadScreenExecute();
    /// Reading symbols into the editor (open, paste, screen, drops), made
    /// on first use.
    ReadSymbolCommand &Reading();
    /// Shows `symbology` as a choice in the list would; nothing when it is shown.
    void SelectSymbology(Symbology symbology);
    void btnLoadFromFileClick();
    void btnAdsClick();
    void Label4Click();
    void PaintColorSwatch(QToolButton *button, ColorRef colour);
    void ChooseColour(ColorRef &field, QToolButton *swatch);

    Dialogs &m_dialogs;
    RegenerationCycle m_cycle;
    QImage m_preview;               ///< the framed image with corner marks, or the placard
    std::unique_ptr<TInputEdit> m_inputEdit;
    std::unique_ptr<ScanCheckRunner> m_scanCheck;
    std::unique_ptr<ReadSymbolCommand> m_reading; ///< see Reading()
    std::vector<std::unique_ptr<CSymbologyItem>> m_items;
    QString m_savePath;
    int m_regenerations = 0;
    bool m_statusPaintedError = false; ///< the error state the status panel was last painted in
    std::vector<std::unique_ptr<RegenerationCycle>> m_sequence; ///< see Sequence()
    PrintOptions m_printOptions; ///< the print preview's last choice

    // Actions.
    QAction *actClear = nullptr;
    std::array<QAction *, kExportFormatCount> actExport{};
    QAction *actSaveToClipboard = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPrintLabels = nullptr;
    QAction *actExit = nullptr;
    QAction *actBorderNone = nullptr;
    QAction *actBorderTB = nullptr;
    QAction *actBorderAll = nullptr;
    QAction *actRotateLeft = nullptr;
    QAction *actRotateRight = nullptr;
    QAction *actBackgroundColor = nullptr;
    QAction *actForegroundColor = nullptr;
    QAction *actWebSite = nullptr;
    QAction *actAbout = nullptr;
    QAction *actIncreaseSize = nullptr;
    QAction *actDecreaseSize = nullptr;
    QAction *actOpenImage = nullptr;
    QAction *actPasteImage = nullptr;
    QAction *actSplitSequence = nullptr;
    QAction *actSequenceOnePage = nullptr;
    QAction *actReadScreen = nullptr;

    // Controls.
    QMenu *Export1 = nullptr;
    QMenu *Border1 = nullptr;
    QToolBar *tlbMain = nullptr;
    QComboBox *cbSymbology = nullptr;
    QToolButton *btnBackColor = nullptr;
    QToolButton *btnForeColor = nullptr;
    QComboBox *cbBorderType = nullptr;
    QSpinBox *seBorderWidth = nullptr;
    QSlider *tbScale = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QWidget *scrollContent = nullptr;
    QWidget *panelPaint = nullptr;
    PaintBox *PaintArea = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *Panel9 = nullptr;
    QPushButton *btnLoadFromFile = nullptr;
    QLabel *lblCharset = nullptr;
    QLabel *lblExample = nullptr;
    LinkLabel *Label4 = nullptr;
    StatusPanel *statusPanel0 = nullptr;
    QLabel *statusPanel1 = nullptr;
    QLabel *statusPanel2 = nullptr;
    QLabel *statusPanel3 = nullptr;
    SymbolOptionsBox *m_symbolOptions = nullptr;
    StyleOptionsBox *m_styleOptions = nullptr;
    QLabel *lblReadout = nullptr;   ///< what the last encoding made
    QLabel *lblScanCheck = nullptr; ///< whether the framed image scans
};
