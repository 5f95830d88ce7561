/*
 * Builds the form that collects a label sheet, its contents and its caption, and gives the choices
 * back through const getters that read the widgets when called, so no second copy of the state has
 * to be kept in step. A change to the sheet, its sizes, the source, file, layout or caption ends
 * in Refresh(), which judges the input, shows the problem and decides what is enabled, OK
 * included. ShowSheet() copies a preset into the size boxes before that. The enabled state also
 * feeds the getters of the two column names, so Refresh() has to run before they are read.
 */
#include "labelsheetdialog.h"

#include "export/colourmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The range is always given because a QDoubleSpinBox stops at 99.99 by default, which would cut a
// page width of 210 mm. Values are held rounded to the two decimals: 63.456 becomes 63.46.
QDoubleSpinBox *Millimetres(const char *name, double minimum, double maximum, QWidget *parent)
{
    auto *box = Named(new QDoubleSpinBox(parent), name);
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The index of "Custom" in the sheet list: after every preset.
int CustomIndex()
{
    // Presets take the list positions 0 to kSheetPresetCount - 1, so with 5 presets Custom has
    // index 5. This holds only while the constructor adds Custom directly after the presets.
    return int(kSheetPresetCount);
}

} // namespace

LabelSheetDialog::LabelSheetDialog(ColourModel colours, QWidget *parent, FileChooser chooseFile)
    : QDialog(parent), m_chooser(std::move(chooseFile))
{
    setObjectName(QStringLiteral("LabelSheetDialog"));
    setWindowTitle(QStringLiteral("Print labels"));

    m_sheet = Named(new QComboBox(this), "cbSheet");
    // The position in the list and in kSheetPresets must stay equal, as ShowSheet() and Options()
    // index the table with the combo box's current index.
    for (std::size_t i = 0; i < kSheetPresetCount; ++i)
        m_sheet->addItem(QStringLiteral("%1 \u2013 %2").arg(QLatin1String(kSheetPresets[i].Name),
                                                            QLatin1String(kSheetPresets[i].Description)));
    m_sheet->addItem(QStringLiteral("Custom"));

    m_pageWidth = Millimetres("seSheetPageWidth", 10, 2000, this);
    m_pageHeight = Millimetres("seSheetPageHeight", 10, 2000, this);
    m_top = Millimetres("seSheetTop", 0, 1000, this);
    m_left = Millimetres("seSheetLeft", 0, 1000, this);
    m_labelWidth = Millimetres("seSheetLabelWidth", 1, 2000, this);
    m_labelHeight = Millimetres("seSheetLabelHeight", 1, 2000, this);
    m_pitchX = Millimetres("seSheetPitchX", 1, 2000, this);
    m_pitchY = Millimetres("seSheetPitchY", 1, 2000, this);
    m_columns = Named(new QSpinBox(this), "seSheetColumns");
    m_columns->setRange(1, 100);
    m_rows = Named(new QSpinBox(this), "seSheetRows");
    m_rows->setRange(1, 200);

    auto *sheetBox = new QGroupBox(QStringLiteral("Sheet"), this);
    auto *sheetGrid = new QGridLayout(sheetBox);
    sheetGrid->addWidget(m_sheet, 0, 0, 1, 4);
    const auto pair = [&](int row, const QString &text, QWidget *a, QWidget *b) {
        auto *label = new QLabel(text, sheetBox);
        label->setBuddy(a);
        sheetGrid->addWidget(label, row, 0);
        sheetGrid->addWidget(a, row, 1);
        sheetGrid->addWidget(new QLabel(QStringLiteral("\u00d7"), sheetBox), row, 2);
        sheetGrid->addWidget(b, row, 3);
    };
    pair(1, QStringLiteral("&Page:"), m_pageWidth, m_pageHeight);
    pair(2, QStringLiteral("&Margins (top, left):"), m_top, m_left);
    pair(3, QStringLiteral("&Label:"), m_labelWidth, m_labelHeight);
    pair(4, QStringLiteral("P&itch (across, down):"), m_pitchX, m_pitchY);
    pair(5, QStringLiteral("Colu&mns, rows:"), m_columns, m_rows);

    // The range depends on the sheet, so it is left to Refresh(), which sets it from 1 to the
    // labels on a page. The ShowSheet() call at the end of the constructor sees to that before the
    // dialog is shown.
    m_start = Named(new QSpinBox(this), "seStartLabel");
    m_start->setToolTip(QStringLiteral("The first free label of a part-used sheet, counted in the order below."));
    m_order = Named(new QComboBox(this), "cbLabelOrder");
    // Each item carries its enum value as data and Options() casts it back, so items can be moved
    // or reworded without changing what a choice means.
    m_order->addItem(QStringLiteral("Across, then down"), int(LabelOrder::Across));
    m_order->addItem(QStringLiteral("Down, then across"), int(LabelOrder::Down));
    m_offsetX = Millimetres("seOffsetX", -20, 20, this);
    m_offsetY = Millimetres("seOffsetY", -20, 20, this);
    m_offsetX->setToolTip(QStringLiteral("Moves everything printed, for a printer that prints off its mark: "
                                         "to the right and down."));
    m_border = Named(new QCheckBox(QStringLiteral("&Border round each label"), this), "chkLabelBorder");
    m_cropMarks = Named(new QCheckBox(QStringLiteral("C&rop marks"), this), "chkCropMarks");
    m_fit = Named(new QCheckBox(QStringLiteral("&Scale symbols down to fit their labels"), this), "chkFitToLabel");
    m_caption = Named(new QLineEdit(this), "edCaption");
    m_caption->setPlaceholderText(QStringLiteral("none"));
    m_caption->setToolTip(QStringLiteral("Filled in for each label: {n} its number from 1, {n:03} the same with "
                                         "zeros to 3 digits, {text} its text; {{ and }} for braces."));
    m_captionPt = Named(new QDoubleSpinBox(this), "seCaptionPt");
    m_captionPt->setRange(kCaptionMinimumPt, 72);
    m_captionPt->setDecimals(1);
    m_captionPt->setSuffix(QStringLiteral(" pt"));
    m_captionPt->setValue(kCaptionDefaultPt);
    m_captionPt->setToolTip(QStringLiteral("A caption wider than its label is shrunk, down to %1 pt, then clipped.")
                                .arg(kCaptionMinimumPt));
    m_colours = Named(new QComboBox(this), "cbLabelColours");
    for (ColourModel model : {ColourModel::Rgb, ColourModel::Gray, ColourModel::Cmyk})
        m_colours->addItem(QString::fromLatin1(ColourModelName(model)).toUpper(), int(model));
    m_colours->setCurrentIndex(m_colours->findData(int(colours)));
    m_count = Named(new QSpinBox(this), "seLabelCount");
    // 0 is both the minimum and the starting value. A spin box shows its special text at the
    // minimum, so the dialog opens on "the rest of the sheet", and Count() turns the 0 into a
    // number.
    m_count->setRange(0, 100000);
    m_count->setSpecialValueText(QStringLiteral("the rest of the sheet"));

    m_source = Named(new QComboBox(this), "cbLabelSource");
    m_source->addItem(QStringLiteral("The current symbol, repeated"), int(Source::CurrentSymbol));
    m_source->addItem(QStringLiteral("A file's rows (CSV, TSV or lines)"), int(Source::FileRows));
    m_file = Named(new QLineEdit(this), "edLabelFile");
    auto *choose = Named(new QPushButton(QStringLiteral("C&hoose\u2026"), this), "btnLabelFile");
    m_chooseFile = choose;
    m_layout = Named(new QComboBox(this), "cbLabelLayout");
    m_layout->addItem(QStringLiteral("Lines"), int(BatchLayout::Lines));
    m_layout->addItem(QStringLiteral("CSV (comma-separated, a header row)"), int(BatchLayout::Csv));
    m_layout->addItem(QStringLiteral("TSV (tab-separated, a header row)"), int(BatchLayout::Tsv));
    m_textColumn = Named(new QLineEdit(this), "edTextColumn");
    m_textColumn->setPlaceholderText(QStringLiteral("the first"));
    m_captionColumn = Named(new QLineEdit(this), "edCaptionColumn");
    m_captionColumn->setPlaceholderText(QStringLiteral("none: the caption below"));

    auto *sourceBox = new QGroupBox(QStringLiteral("Contents"), this);
    auto *sourceForm = new QFormLayout(sourceBox);
    sourceForm->addRow(QStringLiteral("Wh&at:"), m_source);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(choose);
    // A row of two widgets gets no buddy from the form: name the line edit,
    // so that Alt+E reaches it and the '&' is not shown.
    auto *fileLabel = new QLabel(QStringLiteral("Fil&e:"), this);
    fileLabel->setBuddy(m_file);
    sourceForm->addRow(fileLabel, fileRow);
    sourceForm->addRow(QStringLiteral("La&yout:"), m_layout);
    sourceForm->addRow(QStringLiteral("Te&xt column:"), m_textColumn);
    sourceForm->addRow(QStringLiteral("Caption colum&n:"), m_captionColumn);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (!m_chooser)
            return;
        // A cancelled choice leaves the file and the layout as they were. Setting a new text or
        // index emits the change signals, so Refresh() needs no call here.
        if (const std::optional<QString> path = m_chooser()) {
            m_file->setText(*path);
            // The layout follows the extension, as the command line's --csv
            // and --tsv would be chosen for such a file.
            const QString suffix = QFileInfo(*path).suffix().toLower();
            // Only the last suffix counts, in upper or lower case: labels.v2.CSV gives csv and
            // picks CSV, while rows.txt or a name without a suffix falls to Lines. A path typed by
            // hand does not pass here, so its layout stays as selected.
            if (suffix == QLatin1String("csv"))
                m_layout->setCurrentIndex(m_layout->findData(int(BatchLayout::Csv)));
            else if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
                m_layout->setCurrentIndex(m_layout->findData(int(BatchLayout::Tsv)));
            else
                m_layout->setCurrentIndex(m_layout->findData(int(BatchLayout::Lines)));
        }
    });

    auto *labels = new QGroupBox(QStringLiteral("Labels"), this);
    auto *form = new QFormLayout(labels);
    form->addRow(QStringLiteral("Ho&w many:"), m_count);
    form->addRow(QStringLiteral("S&tart at label:"), m_start);
    form->addRow(QStringLiteral("&Order:"), m_order);
    auto *offset = new QHBoxLayout;
    offset->addWidget(m_offsetX);
    offset->addWidget(m_offsetY);
    auto *offsetLabel = new QLabel(QStringLiteral("Printer o&ffset (x, y):"), this);
    offsetLabel->setBuddy(m_offsetX);
    form->addRow(offsetLabel, offset);
    form->addRow(QStringLiteral("&Caption:"), m_caption);
    form->addRow(QStringLiteral("Caption si&ze:"), m_captionPt);
    form->addRow(QStringLiteral("Colo&urs:"), m_colours);
    form->addRow(m_fit);
    form->addRow(m_border);
    form->addRow(m_cropMarks);

    m_problem = Named(new QLabel(this), "lblSheetProblem");
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_note = Named(new QLabel(this), "lblSheetNote");
    m_note->setWordWrap(true);
    m_note->hide();
    auto *buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "labelButtons");
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Save PDF\u2026"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sheetBox);
    layout->addWidget(sourceBox);
    layout->addWidget(labels);
    layout->addWidget(m_note);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);

    // Connected only now that the controls exist: filling lists and setting values above emits
    // change signals, and Refresh() uses controls from the first one down to m_ok. Controls that
    // affect neither a problem nor an enabled state, such as the order, the offsets and the column
    // names, need no connection.
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this] { ShowSheet(); });
    for (QDoubleSpinBox *box : {m_pageWidth, m_pageHeight, m_top, m_left, m_labelWidth, m_labelHeight, m_pitchX, m_pitchY})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { Refresh(); });
    for (QSpinBox *box : {m_columns, m_rows})
        connect(box, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(m_layout, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(m_file, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(m_caption, &QLineEdit::textChanged, this, [this] { Refresh(); });
    // The list has stood on its first preset since that item was added, before the connection was
    // made, so the size boxes have to be filled by a direct call.
    ShowSheet();
}

void LabelSheetDialog::ShowSheet()
{
    const int index = m_sheet->currentIndex();
    const bool custom = index == CustomIndex();
    // Custom starts from the sheet shown last, so that a preset can be
    // adjusted rather than typed anew.
    if (!custom) {
        // Each setValue that changes a box runs Refresh() at once, while the boxes still mix two
        // sheets. The mix is not judged, as Options() takes the geometry from the table while a
        // preset is selected.
        const SheetGeometry &g = kSheetPresets[size_t(index)].Geometry;
        m_pageWidth->setValue(g.PageMm.width());
        m_pageHeight->setValue(g.PageMm.height());
        m_top->setValue(g.TopMm);
        m_left->setValue(g.LeftMm);
        m_labelWidth->setValue(g.LabelMm.width());
        m_labelHeight->setValue(g.LabelMm.height());
        m_pitchX->setValue(g.PitchXMm);
        m_pitchY->setValue(g.PitchYMm);
        m_columns->setValue(g.Columns);
        m_rows->setValue(g.Rows);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_pageWidth, m_pageHeight, m_top, m_left, m_labelWidth,
                                                        m_labelHeight, m_pitchX, m_pitchY, m_columns, m_rows})
        w->setEnabled(custom);
    // Needed besides the setters' own signals: on a switch to Custom no box changes its value, so
    // none of them signals, yet the geometry now comes from the boxes.
    Refresh();
}

void LabelSheetDialog::ShowNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

// Recomputes what depends on other controls: the problem line, the enabled states and the range of
// the start label. It changes no value whose signal is connected to Refresh(), so it does not call
// itself; keep it so when adding to it.
void LabelSheetDialog::Refresh()
{
    const SheetGeometry sheet = Options().Sheet;
    QString problem = sheet.Problem();
    // One problem is shown at a time, the sheet's before the caption's. CaptionTemplate() is
    // called for its message alone, and leaves it empty when the caption can be used.
    if (!problem.isEmpty())
        problem = QStringLiteral("The sheet cannot be used: %1.").arg(problem);
    else
        CaptionTemplate(&problem);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    const bool rows = LabelSource() == Source::FileRows;
    const bool table = rows && RowsLayout() != BatchLayout::Lines;
    for (QWidget *w : std::initializer_list<QWidget *>{m_file, m_chooseFile, m_layout})
        w->setEnabled(rows);
    // Only a table has a header row to name columns from. Disabling these boxes also makes
    // TextColumn() and CaptionColumn() return empty, so names left from an earlier CSV choice do
    // not reach a file read as lines.
    m_textColumn->setEnabled(table);
    m_captionColumn->setEnabled(table);
    // A file's rows make as many labels as they hold.
    m_count->setEnabled(!rows);
    m_ok->setEnabled(problem.isEmpty() && (!rows || !m_file->text().isEmpty()));
    // Narrowing the range pulls the value along: a start at 20 becomes 12 on a sheet of 12 labels.
    // The floor of 1 keeps the range valid while the geometry yields no label.
    m_start->setRange(1, std::max(sheet.LabelsPerPage(), 1));
}

LabelSheetOptions LabelSheetDialog::Options() const
{
    LabelSheetOptions options;
    const int index = m_sheet->currentIndex();
    if (index >= 0 && index < CustomIndex()) {
        // A preset's own values, not the spin boxes' rounding of them.
        options.Sheet = kSheetPresets[size_t(index)].Geometry;
    } else {
        SheetGeometry &g = options.Sheet;
        g.PageMm = QSizeF(m_pageWidth->value(), m_pageHeight->value());
        g.TopMm = m_top->value();
        g.LeftMm = m_left->value();
        g.LabelMm = QSizeF(m_labelWidth->value(), m_labelHeight->value());
        g.PitchXMm = m_pitchX->value();
        g.PitchYMm = m_pitchY->value();
        g.Columns = m_columns->value();
        g.Rows = m_rows->value();
    }
    options.StartLabel = m_start->value();
    options.OffsetMm = QPointF(m_offsetX->value(), m_offsetY->value());
    options.Order = LabelOrder(m_order->currentData().toInt());
    options.Border = m_border->isChecked();
    options.CropMarks = m_cropMarks->isChecked();
    options.FitToLabel = m_fit->isChecked();
    options.CaptionPt = m_captionPt->value();
    options.Colours = ColourModel(m_colours->currentData().toInt());
    return options;
}

QString LabelSheetDialog::Caption() const
{
    return m_caption->text();
}

std::optional<FieldTemplate> LabelSheetDialog::CaptionTemplate(QString *problem) const
{
    QString error;
    std::optional<FieldTemplate> captions = FieldTemplate::Parse(m_caption->text(), "The caption", error);
    // No name column here: {name} would be empty on every label.
    if (captions && captions->UsesName()) {
        error = QStringLiteral("The caption '%1': {name} has no column here; a file's caption column gives each "
                               "label its own caption")
                    .arg(m_caption->text());
        captions.reset();
    }
    // `problem` is written on success too, which clears an old message. The full stop goes only on
    // a real message, since Refresh() takes an empty string to mean no problem.
    if (problem)
        *problem = error.isEmpty() ? QString() : error + u'.';
    return captions;
}

long long LabelSheetDialog::Count() const
{
    if (m_count->value() > 0)
        return m_count->value();
    // Labels before the start count as used: on a sheet of 24 with the start at 5, 24 - (5 - 1) =
    // 20 are left. The result is at least 1, even for a geometry that holds no label.
    return std::max(Options().Sheet.LabelsPerPage() - (m_start->value() - 1), 1);
}

LabelSheetDialog::Source LabelSheetDialog::LabelSource() const
{
    return Source(m_source->currentData().toInt());
}

QString LabelSheetDialog::RowsFile() const
{
    return m_file->text();
}

BatchLayout LabelSheetDialog::RowsLayout() const
{
    return BatchLayout(m_layout->currentData().toInt());
}

QString LabelSheetDialog::TextColumn() const
{
    // AddFileRows takes an empty name as the first column, so a disabled box works like one left
    // blank.
    return m_textColumn->isEnabled() ? m_textColumn->text() : QString();
}

QString LabelSheetDialog::CaptionColumn() const
{
    // A name given here wins over the caption template for each row; empty makes AddFileRows fill
    // in the template.
    return m_captionColumn->isEnabled() ? m_captionColumn->text() : QString();
}
