#pragma once

#include "export/labelsheet.h"
#include "text/fieldtemplate.h"
#include "text/records.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

/// File > Print labels...: the sheet (a preset, or "Custom" with its sizes),
/// where to start on a part-used sheet, the order, the printer offset,
/// border and crop marks, fitting, the caption and its size, the colour
/// model, and how many labels of the current symbol. Controls by objectName:
/// cbSheet, seSheetPageWidth, seSheetPageHeight, seSheetTop, seSheetLeft,
/// seSheetLabelWidth, seSheetLabelHeight, seSheetPitchX, seSheetPitchY,
/// seSheetColumns, seSheetRows (enabled for Custom only; a preset shows its
/// own values), seStartLabel, cbLabelOrder, seOffsetX, seOffsetY,
/// chkLabelBorder, chkCropMarks, chkFitToLabel, edCaption, seCaptionPt,
/// cbLabelColours, seLabelCount (0: the rest of the first sheet), the
/// sheet's problem (lblSheetProblem, hidden while none) and the buttons
/// (labelButtons). What goes on the labels (cbLabelSource): the current
/// symbol repeated, or a file's rows: the file (edLabelFile, chosen with
/// btnLabelFile), its layout (cbLabelLayout: lines, CSV, TSV; set from the
/// extension when a file is chosen), the column of the text (edTextColumn,
/// empty: the first) and of the caption (edCaptionColumn, empty: the fixed
/// caption above). OK stays disabled while the sheet or the caption has a
/// problem or a file is wanted and none is named.
class LabelSheetDialog : public QDialog {
    Q_OBJECT
public:
    /// What the labels hold.
    enum class Source { CurrentSymbol, FileRows };
    /// Asks for the file of rows (the window's open dialog); nullopt when cancelled.
    using FileChooser = std::function<std::optional<QString>()>;

    /// `colours` presets the colour model (the window's).
    explicit LabelSheetDialog(ColourModel colours, QWidget *parent = nullptr, FileChooser chooseFile = {});

    /// The sheet's layout as the controls hold it (the caption font left to
    /// DefaultCaptionFont()).
    LabelSheetOptions Options() const;
    /// A line of information above the buttons (lblSheetNote); empty hides it.
    void ShowNote(const QString &note);
    /// The caption on every label as typed; empty for none.
    QString Caption() const;
    /// The caption as a template, filled in for each label ({n}, {n:0W},
    /// {text}); nullopt, with `problem` (when given) saying why, when it
    /// cannot be used (an unknown field, an unclosed brace, {name}, which
    /// has no column here). OK stays disabled while it cannot.
    std::optional<FieldTemplate> CaptionTemplate(QString *problem = nullptr) const;
    /// How many labels: the count asked for, or the rest of the first sheet
    /// from the start label.
    long long Count() const;

    Source LabelSource() const;
    /// With FileRows: the file, its layout and the columns by header name
    /// (empty text column: the first; empty caption column: Caption()).
    QString RowsFile() const;
    BatchLayout RowsLayout() const;
    QString TextColumn() const;
    QString CaptionColumn() const;

private:
    void ShowSheet();
    void Refresh();

    QComboBox *m_sheet = nullptr;
    QDoubleSpinBox *m_pageWidth = nullptr, *m_pageHeight = nullptr, *m_top = nullptr, *m_left = nullptr;
    QDoubleSpinBox *m_labelWidth = nullptr, *m_labelHeight = nullptr, *m_pitchX = nullptr, *m_pitchY = nullptr;
    QSpinBox *m_columns = nullptr, *m_rows = nullptr;
    QSpinBox *m_start = nullptr;
    QComboBox *m_order = nullptr;
    QDoubleSpinBox *m_offsetX = nullptr, *m_offsetY = nullptr;
    QCheckBox *m_border = nullptr, *m_cropMarks = nullptr, *m_fit = nullptr;
    QLineEdit *m_caption = nullptr;
    QDoubleSpinBox *m_captionPt = nullptr;
    QComboBox *m_colours = nullptr;
    QSpinBox *m_count = nullptr;
    QComboBox *m_source = nullptr;
    QLineEdit *m_file = nullptr;
    QWidget *m_chooseFile = nullptr;
    QComboBox *m_layout = nullptr;
    QLineEdit *m_textColumn = nullptr, *m_captionColumn = nullptr;
    FileChooser m_chooser;
    QLabel *m_problem = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_ok = nullptr;
};
