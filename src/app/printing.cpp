/*
 * Turns a symbol's picture into printed pages, in millimetres throughout. PrintPicture makes a
 * PrintJob from the caller's options and hands it to the dialogs. ShowPrintPreview connects such a
 * job to the print module through two hooks, one adding the option controls and one painting a
 * page. The controls write into the job's options and ask for a repaint, which lays the page out
 * anew from them, so the job is the one state that preview, count and printer share.
 */
#include "printing.h"

#include "dialogs.h"
#include "generation/stylerenderer.h"
#include "printsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <optional>

namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

PrintJob::PrintJob(ExportPicture picture, PrintOptions options) : Options(options), m_picture(std::move(picture)) {}

PrintLayout PrintJob::LayoutFor(const QPagedPaintDevice &printer) const
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // A styled symbol has its own width and height, which can differ from the plain grid's, so the
    // copies are laid out by the size that will be painted.
    const QSizeF size = m_picture.Styled ? QSizeF(m_picture.Styled->WidthMm(), m_picture.Styled->HeightMm())
                                         : QSizeF(m_picture.Vector.WidthMm(), m_picture.Vector.HeightMm());
    return LayOutPrint(area.size(), size, Options);
}

bool PrintJob::Gray() const
{
    return m_picture.Colours == ColourModel::Gray;
}

bool PrintJob::PrintOn(QPagedPaintDevice &printer)
{
    const PrintLayout layout = LayoutFor(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_failed = true;
        return false;
    }
    // The painter's origin is the printable area's top-left corner (the
    // printer is not in full-page mode); one unit becomes one millimetre.
    // A printer's dots per inch are its resolution.
    const double dotsPerMm = printer.logicalDpiX() / kMmPerInch;
    // At 600 dots per inch the scale is 600 / 25.4, about 23.6 dots per millimetre, so a symbol 20
    // mm wide covers about 472 dots.
    painter.scale(dotsPerMm, dotsPerMm);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_picture.Styled) {
        for (const QRectF &copy : layout.Copies)
            PaintStyledSymbol(painter, *m_picture.Styled, copy, m_picture.Transparent);
    } else {
        PaintPrintLayout(painter, m_picture, layout);
    }
    // Each page overwrites the flag, so Failed() tells how the last painted page went, not whether
    // an earlier one failed.
    m_failed = !painter.end();
    return !m_failed;
}

namespace {

/// The options and the count, in a row below the preview, where the tool
/// bar's overflow cannot hide them.
class PreviewOptions {
public:
    PreviewOptions(QDialog &dialog, std::function<void()> repaint, PrintJob &job)
        : m_job(job), m_repaint(std::move(repaint))
    {
        m_fit = new QCheckBox(QStringLiteral("&Fit to page"), &dialog);
        m_fit->setObjectName(QStringLiteral("chkFitToPage"));
        m_fit->setToolTip(QStringLiteral("Scale the symbol to fill the page. Off: it prints at its print size."));
        m_fit->setChecked(job.Options.FitToPage);
        m_copies = new QComboBox(&dialog);
        m_copies->setObjectName(QStringLiteral("cbCopies"));
        m_copies->addItem(QStringLiteral("One copy"), int(PrintCopies::One));
        m_copies->addItem(QStringLiteral("Fill the page"), int(PrintCopies::FillPage));
        // The entry is found by its stored enum value, so the order of the list can change without
        // selecting the wrong one.
        m_copies->setCurrentIndex(m_copies->findData(int(job.Options.Copies)));
        m_copies->setToolTip(QStringLiteral("Copies: one, or as many as fit on the page at the print size."));
        m_count = new QLabel(&dialog);
        m_count->setObjectName(QStringLiteral("lblCopyCount"));
        auto *row = new QWidget(&dialog);
        row->setObjectName(QStringLiteral("printOptions"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        auto *copiesLabel = new QLabel(QStringLiteral("&Copies:"), row);
        copiesLabel->setBuddy(m_copies);
        layout->addWidget(m_fit);
        layout->addSpacing(12);
        layout->addWidget(copiesLabel);
        layout->addWidget(m_copies);
        layout->addSpacing(12);
        layout->addWidget(m_count, 1);
        if (dialog.layout())
            dialog.layout()->addWidget(row);
        // Connected after the initial states are set, so building the row asks for no repaint. The
        // lambdas hold this object's address, so it must not be moved or copied while the dialog
        // lives.
        QObject::connect(m_fit, &QCheckBox::toggled, m_fit, [this] { Changed(); });
        QObject::connect(m_copies, &QComboBox::activated, m_copies, [this] { Changed(); });
        m_copies->setEnabled(!job.Options.FitToPage);
    }

    /// Paints the preview's or the real printer's page and shows its count.
    void Paint(QPagedPaintDevice &printer)
    {
        // The count comes from the same LayoutFor call that PrintOn makes, so it matches the
        // copies painted on this page.
        m_count->setText(PrintCountText(m_job.LayoutFor(printer), m_job.Symbol().ModuleMm));
        m_job.PrintOn(printer);
    }

private:
    void Changed()
    {
        // The job's options are updated before the repaint, because painting reads them from the
        // job and not from the controls.
        m_job.Options.FitToPage = m_fit->isChecked();
        m_job.Options.Copies = PrintCopies(m_copies->currentData().toInt());
        m_copies->setEnabled(!m_job.Options.FitToPage);
        m_repaint();
    }

    PrintJob &m_job;
    std::function<void()> m_repaint;
    QCheckBox *m_fit = nullptr;
    QComboBox *m_copies = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace

bool ShowPrintPreview(QWidget *parent, PrintJob &job)
{
    const PrintSupportTable &support = PrintSupport();
    // Empty until Decorate builds it in place, so Decorate has to run before the first Paint. It
    // is declared out here because both hooks refer to it and it must outlast the dialog's
    // painting.
    std::optional<PreviewOptions> options;
    PrintPreviewHooks hooks;
    hooks.Decorate = [&options, &job](QDialog &dialog, const std::function<void()> &repaint) {
        options.emplace(dialog, repaint, job);
    };
    hooks.Paint = [&options](QPagedPaintDevice &printer) { options->Paint(printer); };
    hooks.Gray = job.Gray();
    // The dialog is accepted only once its print button has printed.
    return support.ShowPrintPreview(parent, hooks) && !job.Failed();
}

void PrintPicture(const ExportPicture &picture, bool generationError, PrintOptions &options, Dialogs &dialogs,
                  QWidget *parent)
{
    if (generationError) {
        dialogs.ShowError(parent, QStringLiteral("No image!"));
        return;
    }
    PrintJob job(picture, options);
    dialogs.Print(parent, job);
    // The job works on its own copy of the options, so the last choice is copied back here, before
    // the failure is reported.
    options = job.Options;
    if (job.Failed())
        dialogs.ShowError(parent, QStringLiteral("Could not print."));
}
