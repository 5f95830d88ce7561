// The main window's handlers: the regeneration cycle, preview placement and
// the commands. Construction and layout are in barcodeform.cpp.
#include "barcodeform.h"

#include "aboutform.h"
#include "dialogs.h"
#include "inputedit.h"
#include "export/clipboardcopy.h"
#include "export/exportcommand.h"
#include "preview/paintbox.h"
#include "preview/previewimage.h"
#include "preview/statuspanel.h"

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
    const RegenerationResult result = m_cycle.Regenerate(text);
    rasterSize = result.RasterSize;
    ShowStatusMessage(result.Message);
    statusPanel2->setText(CountsText(text));
    PlacePreview();
}

void TfrmBarcode::ShowStatusMessage(const QString &message)
{
    m_cycle.SetGenerationError(!message.isEmpty());
    statusPanel0->setText(StatusText(message));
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
    painter.setPen(ToQColor(GenerationError() ? 0x0000FF : 0x800000));
    painter.drawText(QRect(4, 2, statusPanel0->width() - 4, statusPanel0->height() - 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void TfrmBarcode::eInputDataChange(QWidget *)
{
    Regenerate();
}

// ---------------------------------------------------------------------------
// Preview

void TfrmBarcode::PlacePreview()
{
    const QImage &preview = m_cycle.PreviewImage();
    PaintArea->setGeometry(0, 0, preview.width(), preview.height());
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
    const QImage &preview = m_cycle.PreviewImage();
    const int x = PaintArea->width() / 2 - preview.width() / 2;
    const int y = PaintArea->height() / 2 - preview.height() / 2;
    painter.drawImage(x, y, preview);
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
    const auto *item = static_cast<const CSymbologyItem *>(cbSymbology->itemData(index).value<void *>());
    m_cycle.Settings.Symbology = item->Id;
    m_inputEdit->OnChange = [this](QWidget *sender) { eInputDataChange(sender); };
    m_inputEdit->SetKind(item->EditorKind);
    Panel2->setFixedHeight(m_inputEdit->Control()->height() + 12);
    btnLoadFromFile->setVisible(item->EditorKind == 2);
    m_cycle.Settings.Rotation = 0;
    Regenerate();
    lblCharset->setText(item->Charset);
    lblExample->setText(item->Example);
}

void TfrmBarcode::actClearExecute()
{
    m_inputEdit->SetText(QString());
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
    QImage glyph(16, 16, QImage::Format_RGB888);
    glyph.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&glyph);
    painter.fillRect(QRect(1, 1, 14, 14), ToQColor(colour));
    painter.end();
    button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    button->update();
}

void TfrmBarcode::cbBorderTypeChange(int index)
{
    switch (index * 2) {
    case 0: actBorderNone->trigger(); break;
    case 2: actBorderTB->trigger(); break;
    case 4: actBorderAll->trigger(); break;
    default: break;
    }
}

void TfrmBarcode::actBorderNoneExecute()
{
    SetBorderKind(0);
}

void TfrmBarcode::actBorderTBExecute()
{
    SetBorderKind(2);
}

void TfrmBarcode::actBorderAllExecute()
{
    SetBorderKind(4);
}

void TfrmBarcode::SetBorderKind(int kind)
{
    // Exactly one of the three carries the check mark, whichever way the kind was chosen.
    actBorderNone->setChecked(kind == 0);
    actBorderTB->setChecked(kind == 2);
    actBorderAll->setChecked(kind == 4);
    cbBorderType->setCurrentIndex(kind / 2);
    seBorderWidth->setEnabled(cbBorderType->currentIndex() > 0);
    m_cycle.Settings.BorderKind = kind;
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
    ::ExportImage(format, m_cycle.FramedImage(), GenerationError(), m_dialogs, this, m_savePath);
}

void TfrmBarcode::CopyImageToClipboard()
{
    ::CopyImageToClipboard(m_cycle.FramedImage(), GenerationError(), m_dialogs, this);
}

void TfrmBarcode::actSaveToClipboardExecute()
{
    CopyImageToClipboard();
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
