/*
 * Builds the controls of the page on demand and turns their state into a SymbolStyle when Apply is
 * called. An edit ends in Changed, which calls OnChange without any values, so a listener fetches
 * them through Apply. The finder colour is kept outside the controls, in m_finderColour, because
 * its button can only show it. The control pointers are null until Build has run; Apply checks for
 * that, while the private slots are reached only through connections made in Build.
 */
#include "styleoptions.h"

#include "dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The size N is deduced from the table, so a new row needs no change here. Each row's Value
// travels as item data and is read back with currentData, which leaves the order of rows free
// except for the first: a combo selects the first item it is given, so that row is the start
// choice.
template <std::size_t N>
QComboBox *ChoiceCombo(const StyleChoice (&choices)[N], const char *name, const QString &hint, QWidget *parent)
{
    auto *combo = Hinted(new QComboBox(parent), name, hint);
    for (const StyleChoice &choice : choices)
        combo->addItem(QString::fromLatin1(choice.Caption), choice.Value);
    return combo;
}

QSpinBox *IntBox(int low, int high, int value, const QString &suffix, const char *name, const QString &hint,
                 QWidget *parent)
{
    auto *box = Hinted(new QSpinBox(parent), name, hint);
    // The range goes in before the value. A new spin box runs from 0 to 99 and clamps what it is
    // given, so a value of 150 set first would silently become 99.
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

StyleOptionsBox::StyleOptionsBox(Dialogs &dialogs, QWidget *parent) : OptionsPage(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TabSheetStyle"));
}

void StyleOptionsBox::Build()
{
    // Start values come from a default SymbolStyle, so a page just built agrees with settings that
    // Apply left alone because the page was unbuilt.
    const SymbolStyle start;
    cbModuleShape = ChoiceCombo(kModuleShapes, "cbModuleShape",
                                QStringLiteral("Modules: squares as the standard draws them, dots, or rounded "
                                               "bars joining neighbours."),
                                this);
    seModuleShapeSize = Hinted(new QDoubleSpinBox(this), "seModuleShapeSize",
                               QStringLiteral("A dot's diameter or a bar's thickness as a share of a module."));
    seModuleShapeSize->setRange(kModuleSizeMinimum, kModuleSizeMaximum);
    // The box rounds its value to this many decimals, so a step finer than 0.01 would need more of
    // them.
    seModuleShapeSize->setDecimals(2);
    seModuleShapeSize->setSingleStep(0.05);
    seModuleShapeSize->setValue(start.ModuleSize);
    cbFinderShape = ChoiceCombo(kFinderShapes, "cbFinderShape",
                                QStringLiteral("Finder patterns: the three large squares in the corners (one for "
                                               "Micro QR) that readers look for."),
                                this);
    chkFinderColour = Hinted(new QCheckBox(QStringLiteral("Own &colour"), this), "chkFinderColour",
                             QStringLiteral("Draw the finder patterns in a colour of their own."));
    btnFinderColour = Hinted(new QPushButton(this), "btnFinderColour",
                             QStringLiteral("The finder patterns' colour."));
    edLogo = Hinted(new QLineEdit(this), "edLogo",
                    QStringLiteral("A PNG, JPEG or SVG image centred on the symbol. The modules under it are "
                                   "cleared; the error correction must make up for them."));
    edLogo->setPlaceholderText(QStringLiteral("No logo"));
    btnLogo = Hinted(new QPushButton(QStringLiteral("&Browse..."), this), "btnLogo",
                     QStringLiteral("Choose the logo's image file."));
    seLogoSize = IntBox(kLogoSizeMinimum, kLogoSizeMaximum, start.LogoSizePercent, QStringLiteral(" %"), "seLogoSize",
                        QStringLiteral("The logo's longer side in per cent of the symbol's width."), this);
    seLogoMargin = IntBox(0, kLogoMarginMaximum, start.LogoMargin, QStringLiteral(" modules"), "seLogoMargin",
                          QStringLiteral("Modules cleared round the logo."), this);
    edCaption = Hinted(new QLineEdit(this), "edCaption", QStringLiteral("Text under or above the symbol."));
    edCaption->setPlaceholderText(QStringLiteral("No caption"));
    cbCaptionPlace = ChoiceCombo(kCaptionPlaces, "cbCaptionPlace", QStringLiteral("Where the caption goes."), this);
    seCaptionSize = IntBox(kCaptionSizeMinimum, kCaptionSizeMaximum, start.CaptionSize, QStringLiteral(" modules"),
                           "seCaptionSize", QStringLiteral("The caption's font size in modules."), this);
    chkFrame = Hinted(new QCheckBox(QStringLiteral("&Frame"), this), "chkFrame",
                      QStringLiteral("A frame round the symbol and its caption, in the foreground colour."));
    // The signals are not connected yet, so the colour button gets its first caption and its
    // disabled state from this direct call.
    ShowFinderColour();

    QGridLayout *grid = OptionsGrid(this);
    // The control is passed as the caption's buddy, the widget that the caption's & shortcut leads
    // to.
    const auto label = [&](const QString &caption, QWidget *buddy, int row, int column) {
        AddCaption(grid, caption, buddy, row, column);
    };
    label(QStringLiteral("&Modules:"), cbModuleShape, 0, 0);
    grid->addWidget(cbModuleShape, 0, 1);
    grid->addWidget(seModuleShapeSize, 0, 2);
    label(QStringLiteral("F&inders:"), cbFinderShape, 1, 0);
    grid->addWidget(cbFinderShape, 1, 1);
    auto *finderColour = new QHBoxLayout;
    finderColour->addWidget(chkFinderColour);
    finderColour->addWidget(btnFinderColour);
    grid->addLayout(finderColour, 1, 2);
    label(QStringLiteral("&Logo:"), edLogo, 2, 0);
    grid->addWidget(edLogo, 2, 1);
    grid->addWidget(btnLogo, 2, 2);
    label(QStringLiteral("Logo si&ze:"), seLogoSize, 3, 0);
    grid->addWidget(seLogoSize, 3, 1);
    grid->addWidget(seLogoMargin, 3, 2);
    // These three controls share a row with a captioned neighbour and have no caption of their
    // own, so a screen reader needs a name set by hand.
    seLogoMargin->setAccessibleName(QStringLiteral("Logo margin"));
    seModuleShapeSize->setAccessibleName(QStringLiteral("Module size"));
    btnFinderColour->setAccessibleName(QStringLiteral("Finder colour"));
    label(QStringLiteral("Ca&ption:"), edCaption, 4, 0);
    grid->addWidget(edCaption, 4, 1);
    label(QStringLiteral("Caption pla&ce:"), cbCaptionPlace, 6, 0);
    grid->addWidget(cbCaptionPlace, 6, 1);
    label(QStringLiteral("Caption si&ze:"), seCaptionSize, 5, 0);
    grid->addWidget(seCaptionSize, 5, 1);
    grid->addWidget(chkFrame, 5, 2);
    grid->setColumnStretch(1, 1);
    // Row 7 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(7, 1);

    // Connecting comes last, so that the start values set above do not reach OnChange. The combos
    // use activated, which fires for the user's choice only; the spin boxes' valueChanged also
    // fires when code sets a new value.
    for (QComboBox *combo : {cbModuleShape, cbFinderShape, cbCaptionPlace})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    for (QSpinBox *box : {seLogoSize, seLogoMargin, seCaptionSize})
        connect(box, &QSpinBox::valueChanged, this, [this] { Changed(); });
    connect(seModuleShapeSize, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
    connect(chkFrame, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(chkFinderColour, &QCheckBox::toggled, this, [this] {
        // The button is brought up to date first, so it already matches the check box when
        // OnChange runs.
        ShowFinderColour();
        Changed();
    });
    connect(btnFinderColour, &QPushButton::clicked, this, [this] { ChooseFinderColour(); });
    connect(btnLogo, &QPushButton::clicked, this, [this] { ChooseLogo(); });
    // A file name or caption counts once it is complete, not per letter typed.
    connect(edLogo, &QLineEdit::editingFinished, this, [this] { Changed(); });
    connect(edCaption, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void StyleOptionsBox::ShowFinderColour()
{
    btnFinderColour->setEnabled(chkFinderColour->isChecked());
    // Until a colour has been chosen m_finderColour is empty and a fallback stands in.
    // ChooseFinderColour and Apply repeat the same constant; all three must agree, or the button
    // would show another colour than the one drawn.
    const QColor colour = ToQColor(m_finderColour.value_or(0x00A04020));
    btnFinderColour->setText(colour.name().toUpper());
}

void StyleOptionsBox::ChooseFinderColour()
{
    const auto colour = m_dialogs.ChooseColor(this, ToQColor(m_finderColour.value_or(0x00A04020)));
    // No colour means the dialog was cancelled: the former colour stays and OnChange is not
    // called.
    if (!colour)
        return;
    m_finderColour = FromQColor(*colour);
    // The caption is derived from m_finderColour, so it is refreshed after the assignment and
    // before listeners are told.
    ShowFinderColour();
    Changed();
}

void StyleOptionsBox::ChooseLogo()
{
    const auto file = m_dialogs.ChooseImageFile(this);
    if (!file)
        return;
    edLogo->setText(*file);
    // Setting the text from code does not emit editingFinished, so the change has to be announced
    // here.
    Changed();
}

void StyleOptionsBox::Changed()
{
    // Squares take no size, so the box is greyed out for them. Its value is kept and Apply still
    // writes it, so going from dots to squares and back restores the size.
    seModuleShapeSize->setEnabled(ModuleShape(cbModuleShape->currentData().toInt()) != ModuleShape::Square);
    if (OnChange)
        OnChange();
}

void StyleOptionsBox::Apply(GenerationSettings &settings) const
{
    // Unbuilt, nothing on the page was ever changed.
    if (!Built())
        return;
    SymbolStyle &style = settings.Style;
    style.Modules = ModuleShape(cbModuleShape->currentData().toInt());
    style.ModuleSize = seModuleShapeSize->value();
    style.Finders = FinderShape(cbFinderShape->currentData().toInt());
    // Unticked, the style gets no finder colour, but m_finderColour keeps the last pick: choose
    // red, untick and the result is nullopt; tick again and it is red, without another dialog.
    style.FinderColour = chkFinderColour->isChecked()
        ? std::optional<std::uint32_t>(m_finderColour.value_or(0x00A04020))
        : std::nullopt;
    // Spaces around the file name are dropped, so a field holding only spaces counts as no logo.
    // The caption below is taken exactly as typed.
    style.LogoFile = edLogo->text().trimmed();
    style.LogoSizePercent = seLogoSize->value();
    style.LogoMargin = seLogoMargin->value();
    style.Caption = edCaption->text();
    style.CaptionPlacement = CaptionPlace(cbCaptionPlace->currentData().toInt());
    style.CaptionSize = seCaptionSize->value();
    style.Frame = chkFrame->isChecked();
}
