/*
 * Holds two kinds of options. Error correction, version and mask are remembered per symbology in
 * m_choices; the rest are shared by all symbologies and live in the controls, with the page colour
 * in a member. SetSymbology refills the lists from the remembered choice, and Changed writes the
 * user's picks back before calling OnChange. Apply reads the map rather than the three combos, so
 * it gives a full result even while the page is unbuilt and its control pointers are null.
 */
#include "symboloptions.h"

#include "export/colourmodel.h"
#include "generation/symbologycatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

QComboBox *NamedCombo(const char *name, const QString &hint, QWidget *parent)
{
    return Hinted(new QComboBox(parent), name, hint);
}

// An index of -1, which findData returns for a missing value, yields no item, and neither does a
// model of another type; both cases do nothing.
void SetItemEnabled(QComboBox *combo, int index, bool enabled)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (QStandardItem *item = model ? model->item(index) : nullptr)
        item->setEnabled(enabled);
}

// A 16 x 16 square of `colour` with a grey edge, so that white shows.
QIcon Swatch(ColorRef colour)
{
    QPixmap glyph(16, 16);
    glyph.fill(ToQColor(colour));
    QPainter painter(&glyph);
    painter.setPen(Qt::gray);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 15 by 15 from
    // the origin lands on the outermost pixels, 0 and 15.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(glyph);
}

// Selects the item whose data is `value`, or the first.
void SelectData(QComboBox *combo, int value)
{
    // A missing value gives -1, which max turns into 0. For example, version 7 looked up in a list
    // that ends at 4 selects the first item, so lists with an Auto entry must keep it first.
    combo->setCurrentIndex(std::max(0, combo->findData(value)));
}

// What the shared options start at, before the page is built and after.
constexpr CharacterSet kStartCharacterSet = CharacterSet::DataMode;
constexpr QuietZone kStartQuietZone = QuietZone::None;

} // namespace

SymbolOptionsBox::SymbolOptionsBox(QWidget *parent) : OptionsPage(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
}

void SymbolOptionsBox::Build()
{
    cbErrorCorrection = NamedCombo("cbErrorCorrection",
                                   QStringLiteral("Error correction: how much of the symbol may be damaged and "
                                                  "still read. Auto lets the encoder choose."),
                                   this);
    // The enum value is stored as item data, and both findData and currentData work with it, so
    // captions can be reworded without touching the reading code.
    cbErrorCorrection->addItem(QStringLiteral("Auto"), int(ErrorCorrection::Auto));
    cbErrorCorrection->addItem(QStringLiteral("L (7 %)"), int(ErrorCorrection::L));
    cbErrorCorrection->addItem(QStringLiteral("M (15 %)"), int(ErrorCorrection::M));
    cbErrorCorrection->addItem(QStringLiteral("Q (25 %)"), int(ErrorCorrection::Q));
    cbErrorCorrection->addItem(QStringLiteral("H (30 %)"), int(ErrorCorrection::H));
    cbVersion = NamedCombo("cbVersion",
                           QStringLiteral("Version: the symbol's size. Auto takes the smallest that holds the text."),
                           this);
    cbMask = NamedCombo("cbMask", QStringLiteral("Mask: the pattern laid over the data. Auto takes the best."), this);
    cbCharacterSet = NamedCombo("cbCharacterSet",
                                QStringLiteral("Characters: mark the text as UTF-8 (ECI 26) so that readers do not "
                                               "guess another character set. QR Code only."),
                                this);
    cbCharacterSet->addItem(QStringLiteral("Unmarked bytes"), int(CharacterSet::DataMode));
    cbCharacterSet->addItem(QStringLiteral("UTF-8 (ECI 26)"), int(CharacterSet::Utf8Eci));
    SelectData(cbCharacterSet, int(kStartCharacterSet));
    cbQuietZone = NamedCombo("cbQuietZone",
                             QStringLiteral("Quiet zone: the light margin readers need around the symbol "
                                            "(4 modules for QR Code, 2 for Micro QR)."),
                             this);
    cbQuietZone->addItem(QStringLiteral("None"), int(QuietZone::None));
    cbQuietZone->addItem(QStringLiteral("Standard"), int(QuietZone::Standard));
    SelectData(cbQuietZone, int(kStartQuietZone));
    // The box is given its range, decimals and step before its value, because a value is clamped
    // and rounded by the limits in force when it is set.
    seModuleSize = Hinted(new QDoubleSpinBox(this), "seModuleSize",
                          QStringLiteral("Print size: the edge of one module in millimetres, for SVG, PDF, EPS and "
                                         "printing. The whole symbol's size shows below the preview."));
    seModuleSize->setRange(kModuleMmMinimum, kModuleMmMaximum);
    seModuleSize->setDecimals(2);
    seModuleSize->setSingleStep(0.05);
    seModuleSize->setSuffix(QStringLiteral(" mm"));
    seModuleSize->setValue(GenerationSettings().ModuleMillimetres);
    cbColourModel = NamedCombo("cbColourModel",
                               QStringLiteral("Colours of PDF, EPS, TIFF and printing: RGB as chosen; Gray; CMYK "
                                              "with black as black ink alone. Screen formats stay RGB."),
                               this);
    // Captions are the model names in capitals, so a new model must be added to this list as well
    // as to ColourModelName.
    for (ColourModel model : {ColourModel::Rgb, ColourModel::Gray, ColourModel::Cmyk})
        cbColourModel->addItem(QString::fromLatin1(ColourModelName(model)).toUpper(), int(model));
    SelectData(cbColourModel, int(GenerationSettings().ColourModel));
    chkTransparent = Hinted(new QCheckBox(QStringLiteral("&Transparent background"), this), "chkTransparent",
                            QStringLiteral("Leave the background see-through in PNG, TIFF, GIF, SVG, PDF and EPS "
                                           "files. BMP and JPEG cannot be transparent and stay opaque, as do "
                                           "EMF and WMF."));
    chkTransparent->setChecked(GenerationSettings().TransparentBackground);
    btnPageColor = Hinted(new QToolButton(this), "btnPageColor",
                          QStringLiteral("Page: the colour of the paper or screen the symbol will lie on. The scan "
                                         "check reads the symbol on it, and under a transparent background. "
                                         "It changes no file."));
    // The colour is read from the member, which exists without the page, so Apply can report it
    // before any button does.
    btnPageColor->setIcon(Swatch(m_pageColour));
    btnPageColor->setText(QStringLiteral("Page colour"));
    btnPageColor->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Two columns: the symbol's own make-up on the left, what surrounds the
    // data on the right.
    QGridLayout *grid = OptionsGrid(this);
    // Each logical column takes two grid columns, a caption and its control: column 0 uses grid
    // columns 0 and 1, column 1 uses 2 and 3.
    const auto place = [&](const QString &caption, QWidget *control, int row, int column) {
        AddCaption(grid, caption, control, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    place(QStringLiteral("&Error correction:"), cbErrorCorrection, 0, 0);
    place(QStringLiteral("&Version:"), cbVersion, 1, 0);
    place(QStringLiteral("&Mask:"), cbMask, 2, 0);
    place(QStringLiteral("C&haracters:"), cbCharacterSet, 0, 1);
    place(QStringLiteral("&Quiet zone:"), cbQuietZone, 1, 1);
    place(QStringLiteral("&Print size:"), seModuleSize, 2, 1);
    place(QStringLiteral("C&olours:"), cbColourModel, 3, 1);
    place(QStringLiteral("Pa&ge:"), btnPageColor, 3, 0);
    // The button shows its icon only, so its purpose is given to screen readers by name.
    btnPageColor->setAccessibleName(QStringLiteral("Page colour"));
    // The check box carries its own text, so it spans both the caption and the control column of
    // the right half.
    grid->addWidget(chkTransparent, 4, 2, 1, 2);
    // Only the control columns stretch; the captions keep their natural width, and the empty row 5
    // takes the spare height.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);

    for (QComboBox *combo : {cbErrorCorrection, cbVersion, cbMask, cbCharacterSet, cbQuietZone, cbColourModel})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    connect(seModuleSize, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    connect(chkTransparent, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(btnPageColor, &QToolButton::clicked, this, [this] { PickPageColour(); });
    // SetSymbology may have run before the page existed and then only stored its argument. The
    // version and mask lists are still empty here, so they are filled now from that stored
    // symbology.
    if (const SymbologyRow *row = SymbologyRowOf(m_symbology))
        FillForSymbology(*row);
}

void SymbolOptionsBox::PickPageColour()
{
    // The dialog is supplied from outside through ChoosePageColour. With no function set the
    // result is the same as a cancel: colour, icon and listeners are left alone.
    const std::optional<QColor> chosen = ChoosePageColour ? ChoosePageColour(ToQColor(m_pageColour)) : std::nullopt;
    if (!chosen)
        return;
    m_pageColour = FromQColor(*chosen);
    btnPageColor->setIcon(Swatch(m_pageColour));
    Changed();
}

void SymbolOptionsBox::SetSymbology(Symbology symbology)
{
    const SymbologyRow *row = SymbologyRowOf(symbology);
    // A symbology without a catalogue row is ignored and the former one stays in force, so
    // m_symbology is not replaced by a value the page has no lists for.
    if (!row)
        return;
    // The old symbology's choice needs no saving here, because Changed stored it at each edit.
    // OnChange is not called either: a caller that switches symbology must refresh whatever
    // depends on it.
    m_symbology = symbology;
    if (Built())
        FillForSymbology(*row);
}

void SymbolOptionsBox::FillForSymbology(const SymbologyRow &row)
{
    // Between clear and SelectData a combo's current data is not the remembered choice. The flag
    // makes Changed return at once, so a signal raised meanwhile cannot overwrite m_choices with
    // it.
    m_filling = true;
    // A symbology met for the first time gets a default Choice inserted. The copy holds the values
    // to restore steady while the lists are rebuilt.
    const Choice choice = m_choices[row.Id];
    // Levels above the row's maximum are greyed out, not removed: with a maximum of M, L and M
    // stay enabled while Q and H are disabled. The loop relies on the enum running from L to H in
    // rising order without gaps.
    for (int level = int(ErrorCorrection::L); level <= int(ErrorCorrection::H); ++level)
        SetItemEnabled(cbErrorCorrection, cbErrorCorrection->findData(level), level <= int(row.MaxErrorCorrection));
    SelectData(cbErrorCorrection, int(choice.Level));

    cbVersion->clear();
    cbVersion->addItem(QStringLiteral("Auto"), kAutoVersion);
    // Versions count from 1 and the prefix is only shown: prefix M with a maximum of 4 lists M1 to
    // M4 with the data 1 to 4.
    for (int v = 1; v <= row.MaxVersion; ++v)
        cbVersion->addItem(QString::fromLatin1(row.VersionPrefix) + QString::number(v), v);
    SelectData(cbVersion, choice.Version);

    cbMask->clear();
    cbMask->addItem(QStringLiteral("Auto"), kAutoMask);
    // Masks count from 0, so a MaskCount of 4 lists 0 to 3. Since 0 is a real mask, kAutoMask has
    // to be a value outside that range for findData to tell the two apart.
    for (int m = 0; m < row.MaskCount; ++m)
        cbMask->addItem(QString::number(m), m);
    SelectData(cbMask, choice.Mask);

    // Micro QR has no ECI: the choice stays as it was for QR Code.
    cbCharacterSet->setEnabled(row.HasEci);
    m_filling = false;
}

void SymbolOptionsBox::Changed()
{
    if (m_filling)
        return;
    // All three picks are stored under the current symbology whichever control changed, and before
    // OnChange, so an Apply called by the listener sees the new values. Shared options are not
    // copied; Apply reads them from their controls.
    Choice &choice = m_choices[m_symbology];
    choice.Level = ErrorCorrection(cbErrorCorrection->currentData().toInt());
    choice.Version = cbVersion->currentData().toInt();
    choice.Mask = cbMask->currentData().toInt();
    if (OnChange)
        OnChange();
}

void SymbolOptionsBox::Apply(GenerationSettings &settings) const
{
    // A plain find keeps this method const; a symbology with no entry yet gets the default Choice,
    // the same one FillForSymbology would insert.
    const auto found = m_choices.find(m_symbology);
    const Choice choice = found == m_choices.end() ? Choice() : found->second;
    settings.ErrorCorrection = choice.Level;
    settings.Version = choice.Version;
    settings.Mask = choice.Mask;
    // Unbuilt, the control pointers are null, so the shared options come from the constants and
    // defaults that Build also starts from. A shared option added to one branch needs its
    // counterpart in the other, or building the page would change the result.
    if (!Built()) {
        // The controls' start values.
        const GenerationSettings start;
        settings.CharacterSet = kStartCharacterSet;
        settings.QuietZone = kStartQuietZone;
        settings.ModuleMillimetres = start.ModuleMillimetres;
        settings.TransparentBackground = start.TransparentBackground;
        settings.ColourModel = start.ColourModel;
    } else {
        settings.CharacterSet = CharacterSet(cbCharacterSet->currentData().toInt());
        settings.QuietZone = QuietZone(cbQuietZone->currentData().toInt());
        settings.ModuleMillimetres = seModuleSize->value();
        settings.TransparentBackground = chkTransparent->isChecked();
        settings.ColourModel = ColourModel(cbColourModel->currentData().toInt());
    }
    // The page colour lives in a member whether or not the page is built, so it belongs to neither
    // branch.
    settings.PageColor = m_pageColour;
}
