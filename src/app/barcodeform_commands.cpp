// The main window's handlers: the regeneration cycle, preview placement and
// the commands (export and printing delegate to their own files).
// Construction and layout are in barcodeform.cpp.
#include "barcodeform.h"

#include "aboutform.h"
#include "accessibility.h"
#include "clipboardcopy.h"
#include "dialogs.h"
#include "exportcommand.h"
#include "icons.h"
#include "inputedit.h"
#include "labelprintcommand.h"
#include "paintbox.h"
#include "printing.h"
#include "readsymbolcommand.h"
#include "scancheckrunner.h"
#include "statuspanel.h"
#include "symboloptions.h"
#include "generation/styledsymbol.h"
#include "generation/statustexts.h"
#include "generation/symbolinfo.h"
#include "export/exportpicture.h"
#include "export/sequencepicture.h"
#include "generation/structuredappend.h"
#include "generation/zoom.h"
#include "preview/previewimage.h"
#include "preview/sequencepreview.h"
#include "text/payloads.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

// ---------------------------------------------------------------------------
// Regeneration cycle

namespace {

// The readout's label wraps to its width; it may break a line only between
// phrases (after ", " or ": "), never inside one ("mixed modes", "13 of 13
// bytes"): every other space becomes a no-break space.
QString KeepPhrasesWhole(const QString &text)
{
    QString kept = text;
    for (qsizetype i = 1; i < kept.size(); ++i)
        if (kept.at(i) == u' ' && kept.at(i - 1) != u',' && kept.at(i - 1) != u':')
            kept[i] = QChar(QChar::Nbsp);
    return kept;
}

} // namespace

void TfrmBarcode::Regenerate()
{
    ++m_regenerations;
    QSize rasterSize(0, 0);
    // The size panel is written on every way out, also when the cycle throws.
    struct SizeOnExit {
        TfrmBarcode *form;
        QSize *size;
        ~SizeOnExit() { form->ShowImageSize(size->width(), size->height()); }
    } sizeOnExit{this, &rasterSize};

    const QString text = m_inputEdit->GetText();
    // A payment code brings its standard's rules, however its text came.
    m_cycle.Settings.Rules = ContentSymbolRules(text);
    const RegenerationResult &result = m_cycle.Regenerate(text);
    m_sequence.clear();
    if (!result.Ok && actSplitSequence && actSplitSequence->isChecked() && ShowSequence(text)) {
        rasterSize = m_preview.size();
        statusPanel2->setText(CountsText(text, result.Bytes));
        PlacePreview();
        return;
    }
    rasterSize = result.RasterSize;
    ShowStatusMessage(result.Message);
    statusPanel2->setText(CountsText(text, result.Bytes));
    if (result.Ok && m_cycle.Settings.TransparentBackground)
        ShowFramedImageSeeThrough(m_cycle.FramedImage(), m_preview, m_cycle.Settings.BackgroundColor);
    else if (result.Ok)
        ShowFramedImage(m_cycle.FramedImage(), m_preview);
    else
        m_preview = NoImagePlacard();
    ShowReadout(result);
    PaintArea->setAccessibleDescription(result.Ok ? PreviewDescription(m_cycle.Settings.Symbology, text,
                                                                       int(result.Bytes.size()),
                                                                       m_cycle.FramedImage().size())
                                                  : NoPreviewDescription(StatusText(result.Message)));
    StartScanCheck(result.Ok, text);
    PlacePreview();
}

void TfrmBarcode::ShowReadout(const RegenerationResult &result)
{
    const auto info = result.Ok && m_cycle.Symbol() ? DescribeSymbol(*m_cycle.Symbol()) : std::nullopt;
    if (!info) {
        lblReadout->setText(QString());
        return;
    }
    // The print size is the whole picture's, as the vector files state it.
    QSize modules = VectorSymbolSize(*m_cycle.Symbol(), m_cycle.Settings.Rotation);
    if (const auto &styled = m_cycle.Styled())
        modules = styled->Size.toSize();
    const double moduleMm = PrintModuleMm(m_cycle.Settings, *m_cycle.Symbol());
    QString printSize = KeepPhrasesWhole(PrintSizeText(moduleMm, modules.width(), modules.height()));
    if (moduleMm != m_cycle.Settings.ModuleMillimetres)
        printSize += QStringLiteral(" (the symbol is printed at %1 \u00d7 %1 mm, as its standard demands, "
                                    "not at %2 mm per module)")
                         .arg(m_cycle.Settings.Rules.SymbolMm)
                         .arg(QString::number(m_cycle.Settings.ModuleMillimetres, 'f', 2));
    QString readout = KeepPhrasesWhole(ReadoutText(*info, FillOf(*info, result.Bytes, m_cycle.Settings.CharacterSet)))
        + u'\n' + printSize;
    if (!m_cycle.StyleNote().isEmpty())
        readout += u'\n' + m_cycle.StyleNote();
    lblReadout->setText(readout);
}

bool TfrmBarcode::ShowSequence(const QString &text)
{
    const SymbolSequence sequence = SplitIntoSequence(text, m_cycle.Settings, 0);
    if (!sequence.Error.isEmpty() || sequence.Count() < 2)
        return false;
    std::vector<QImage> images;
    for (int i = 0; i < sequence.Count(); ++i) {
        auto cycle = std::make_unique<RegenerationCycle>();
        cycle->Settings = sequence.Settings[size_t(i)];
        if (!cycle->Regenerate(sequence.Texts[size_t(i)]).Ok) {
            m_sequence.clear();
            return false;
        }
        images.push_back(cycle->FramedImage());
        m_sequence.push_back(std::move(cycle));
    }
    ShowStatusMessage(QString());
    m_preview = SequencePreview(images, m_cycle.Settings.BackgroundColor);
    lblReadout->setText(QStringLiteral("A sequence of %1 QR Code symbols (structured append): each is exported "
                                       "to its own file, name-1of%1 and so on.")
                            .arg(sequence.Count()));
    PaintArea->setAccessibleDescription(QStringLiteral("A sequence of %1 QR Code symbols").arg(sequence.Count()));
    m_scanCheck->Cancel();
    lblScanCheck->clear();
    return true;
}

void TfrmBarcode::StartScanCheck(bool ok, const QString &text)
{
    // The check is advice: it runs beside the window and never holds up a
    // keystroke, an export or a copy.
    if (!ok) {
        m_scanCheck->Cancel();
        lblScanCheck->clear();
        return;
    }
    lblScanCheck->setText(QStringLiteral("Checking whether it scans\u2026"));
    ScanRequest request = MakeScanRequest(m_cycle, text);
    request.PrintedSize = true; // the print size box always holds one
    m_scanCheck->Start(std::move(request));
}

void TfrmBarcode::ShowStatusMessage(const QString &message)
{
    // The panel repaints itself when its text changes; its colour follows the
    // error state, so it is repainted also when that state is not the one it
    // was last painted in. Painting it on every keystroke with nothing changed
    // was a quarter of the window's regeneration.
    statusPanel0->setText(StatusText(message));
    if (GenerationError() != m_statusPaintedError)
        statusPanel0->update();
}

void TfrmBarcode::ShowImageSize(int width, int height)
{
    statusPanel1->setText(ImageSizeText(width, height, m_cycle.Settings.Scale));
}

void TfrmBarcode::statusBarDrawPanel(QPainter &painter, const QString &text)
{
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    m_statusPaintedError = GenerationError();
    // Red stays red; navy turns lighter where the status bar is dark.
    const QColor background = statusPanel0->palette().color(QPalette::Window);
    painter.setPen(m_statusPaintedError ? ToQColor(kRed) : ReadableColour(ToQColor(kNavy), background));
    // A message longer than the panel ends in an ellipsis; the panel's tooltip
    // holds the whole text.
    const QRect box(4, 2, statusPanel0->width() - 4, statusPanel0->height() - 2);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void TfrmBarcode::eInputDataChange(QWidget *)
{
    Regenerate();
}

// ---------------------------------------------------------------------------
// Preview

void TfrmBarcode::PlacePreview()
{
    PaintArea->setGeometry(0, 0, m_preview.width(), m_preview.height());
    panelPaint->resize(PaintArea->size());
    ScrollBoxResize();
    PaintArea->update();
}

void TfrmBarcode::ScrollBoxResize()
{
    const QPoint origin = CentredOrigin(ScrollBox->size(), PaintArea->size());
    panelPaint->move(origin);
    // The scrolled content reaches to the panel's far edges, so a preview
    // larger than the box is reached by scrolling and a smaller one stays put.
    const QSize viewport = ScrollBox->maximumViewportSize();
    scrollContent->resize(std::max(viewport.width(), origin.x() + panelPaint->width()),
                          std::max(viewport.height(), origin.y() + panelPaint->height()));
}

void TfrmBarcode::PaintAreaPaint(QPainter &painter)
{
    // The paint box has the preview's size and is itself centred (PlacePreview).
    painter.drawImage(0, 0, m_preview);
}

void TfrmBarcode::tbScaleChange(int position)
{
    m_cycle.Settings.Scale = ScaleFromPosition(position);
    Regenerate();
}

void TfrmBarcode::sbNormalClick()
{
    m_cycle.Settings.Scale = 1.0f;
    tbScale->setValue(kZoomNormal);
    m_cycle.Settings.Rotation = 0;
    Regenerate();
}

void TfrmBarcode::actIncreaseSizeExecute()
{
    if (tbScale->value() > tbScale->minimum())
        tbScale->setValue(tbScale->value() - 1);
}

void TfrmBarcode::actDecreaseSizeExecute()
{
    if (tbScale->value() < tbScale->maximum())
        tbScale->setValue(tbScale->value() + 1);
}

// ---------------------------------------------------------------------------
// Symbology and input

void TfrmBarcode::cbSymbologyChange()
{
    const int index = cbSymbology->currentIndex();
    if (index < 0)
        return;
    const CSymbologyItem *item = SymbologyItemAt(index);
    if (!item)
        return;
    m_cycle.Settings.Symbology = item->Id;
    m_symbolOptions->SetSymbology(item->Id);
    m_symbolOptions->Apply(m_cycle.Settings);
    m_inputEdit->OnChange = [this](QWidget *sender) { eInputDataChange(sender); };
    m_inputEdit->SetKind(int(item->EditorKind));
    Reading().WatchEditor();
    MakeWindowReachable(this); // the editor control is new
    Panel2->setFixedHeight(m_inputEdit->Control()->height() + 12);
    btnLoadFromFile->setVisible(item->EditorKind == EditorKind::MultiLine);
    m_cycle.Settings.Rotation = 0;
    Regenerate();
    lblCharset->setText(item->Charset);
    lblExample->setText(item->Example);
}

void TfrmBarcode::actClearExecute()
{
    // One edit of the editor's undo history, so that Ctrl+Z brings the text
    // back; an empty editor stays as it is, as SetText would leave it.
    if (!m_inputEdit->GetText().isEmpty())
        m_inputEdit->ReplaceAsOneEdit(QString());
}

void TfrmBarcode::Label4Click()
{
    m_inputEdit->SetText(lblExample->text());
}

void TfrmBarcode::btnLoadFromFileClick()
{
    if (const auto file = m_dialogs.ChooseOpenFile(this))
        m_inputEdit->LoadFromFile(*file);
}

void TfrmBarcode::actExitExecute()
{
    close();
}

// ---------------------------------------------------------------------------
// Appearance

void TfrmBarcode::actRotateRightExecute()
{
    m_cycle.Settings.Rotation += 90;
    if (m_cycle.Settings.Rotation >= 360)
        m_cycle.Settings.Rotation = 0;
    Regenerate();
}

void TfrmBarcode::actRotateLeftExecute()
{
    m_cycle.Settings.Rotation -= 90;
    if (m_cycle.Settings.Rotation < 0)
        m_cycle.Settings.Rotation = 270;
    Regenerate();
}

void TfrmBarcode::ChooseColour(ColorRef &field, QToolButton *swatch)
{
    const auto chosen = m_dialogs.ChooseColor(this, ToQColor(field));
    if (!chosen)
        return;
    field = FromQColor(*chosen);
    PaintColorSwatch(swatch, field);
    Regenerate();
}

void TfrmBarcode::actBackgroundColorExecute()
{
    ChooseColour(m_cycle.Settings.BackgroundColor, btnBackColor);
}

void TfrmBarcode::actForegroundColorExecute()
{
    ChooseColour(m_cycle.Settings.ForegroundColor, btnForeColor);
}

void TfrmBarcode::PaintColorSwatch(QToolButton *button, ColorRef colour)
{
    button->setIcon(ColourSwatchIcon(ToQColor(colour)));
    button->setAccessibleDescription(ColourDescription(ToQColor(colour)));
    button->update();
}

void TfrmBarcode::cbBorderTypeChange(int index)
{
    // The list's lines are the border kinds in order; each runs its command.
    const std::array<QAction *, 3> commands{actBorderNone, actBorderTB, actBorderAll};
    if (index >= 0 && size_t(index) < commands.size())
        commands[size_t(index)]->trigger();
}

void TfrmBarcode::actBorderNoneExecute()
{
    SetBorderKind(BorderKind::None);
}

void TfrmBarcode::actBorderTBExecute()
{
    SetBorderKind(BorderKind::TopAndBottom);
}

void TfrmBarcode::actBorderAllExecute()
{
    SetBorderKind(BorderKind::All);
}

void TfrmBarcode::SetBorderKind(BorderKind kind)
{
    // Exactly one of the three carries the check mark, whichever way the kind was chosen.
    actBorderNone->setChecked(kind == BorderKind::None);
    actBorderTB->setChecked(kind == BorderKind::TopAndBottom);
    actBorderAll->setChecked(kind == BorderKind::All);
    // The list's index is the kind's value halved (none, top and bottom, all).
    cbBorderType->setCurrentIndex(int(kind) / 2);
    seBorderWidth->setEnabled(cbBorderType->currentIndex() > 0);
    m_cycle.Settings.BorderKind = kind;
    Regenerate();
}

void TfrmBarcode::SymbolOptionsChange()
{
    m_symbolOptions->Apply(m_cycle.Settings);
    Regenerate();
}

void TfrmBarcode::seBorderWidthChange(int value)
{
    m_cycle.Settings.BorderWidth = value;
    Regenerate();
}

// ---------------------------------------------------------------------------
// Export, clipboard, help

void TfrmBarcode::ExportImage(ExportFormat format)
{
    const bool onePage = actSequenceOnePage && actSequenceOnePage->isChecked()
        && ExportFormatOf(format).Draws == PictureSource::ModuleGrid;
    if (!m_sequence.empty() && onePage) {
        ::ExportImage(format, SequencePicture(), false, m_dialogs, this, m_savePath);
        return;
    }
    if (!m_sequence.empty()) {
        std::vector<ExportPicture> pictures;
        for (const auto &cycle : m_sequence)
            pictures.push_back(ExportPictureOf(*cycle));
        ::ExportSequence(format, pictures, m_dialogs, this, m_savePath);
        return;
    }
    ::ExportImage(format, ExportPictureOf(m_cycle), GenerationError(), m_dialogs, this, m_savePath);
}

ExportPicture TfrmBarcode::SequencePicture() const
{
    std::vector<ExportPicture> pictures;
    for (const auto &cycle : m_sequence)
        pictures.push_back(ExportPictureOf(*cycle));
    return SideBySide(pictures);
}

void TfrmBarcode::CopyImageToClipboard()
{
    ::CopyImageToClipboard(m_sequence.empty() ? ExportPictureOf(m_cycle) : SequencePicture(), GenerationError(),
                           m_dialogs, this);
}

void TfrmBarcode::actSaveToClipboardExecute()
{
    CopyImageToClipboard();
}

void TfrmBarcode::actPrintExecute()
{
    // A sequence prints on one page, side by side.
    PrintPicture(m_sequence.empty() ? ExportPictureOf(m_cycle) : SequencePicture(), GenerationError(), m_printOptions,
                 m_dialogs, this);
}

void TfrmBarcode::actPrintLabelsExecute()
{
    PrintLabels(m_cycle.Settings, m_inputEdit->GetText(), GenerationError(), m_dialogs, this, m_savePath);
}

void TfrmBarcode::actWebSiteExecute()
{
    m_dialogs.OpenUrl(QUrl(QString::fromLatin1(kMakerHomePage)));
}

void TfrmBarcode::btnAdsClick()
{
    m_dialogs.OpenUrl(QUrl(QString::fromLatin1(kMakerHomePage)).resolved(QUrl(QString::fromLatin1(kSiblingProductPath))));
}

void TfrmBarcode::actAboutExecute()
{
    TfrmAbout about(m_dialogs, this);
    m_dialogs.Exec(about);
}
