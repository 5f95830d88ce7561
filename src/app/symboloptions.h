#pragma once

#include "optionspage.h"
#include "generation/generationsettings.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QToolButton;
struct SymbologyRow;

/// The "Symbol" page beside "Data": error correction, version, mask, character set,
/// quiet zone, print size, the print colours, a transparent background and the
/// page the symbol is checked on (white at start; it changes no output). It shows the choices
/// the current symbology has; a choice the symbology does not have is
/// disabled, not hidden. Level, version and mask are kept per symbology, so
/// each comes back as it was when the user switches back; the others are
/// shared.
class SymbolOptionsBox : public OptionsPage {
public:
    explicit SymbolOptionsBox(QWidget *parent = nullptr);

    /// Runs after the user changed an option, once per change.
    std::function<void()> OnChange;

    /// Asks the user for the page colour, starting from the current one;
    /// nullopt when cancelled. Without it the page stays white.
    std::function<std::optional<QColor>(const QColor &)> ChoosePageColour;

    /// Shows the choices of `symbology` and that symbology's own values.
    void SetSymbology(Symbology symbology);

    /// Writes the options into `settings` (ErrorCorrection, Version, Mask,
    /// CharacterSet, QuietZone, ModuleMillimetres, TransparentBackground,
    /// ColourModel, PageColor);
    /// every other field is left as it is.
    void Apply(GenerationSettings &settings) const;

protected:
    void Build() override;

private:
    struct Choice {
        ErrorCorrection Level = ErrorCorrection::Auto;
        int Version = kAutoVersion;
        int Mask = kAutoMask;
    };

    void FillForSymbology(const SymbologyRow &row);
    void Changed();
    void PickPageColour();

    Symbology m_symbology = Symbology::None;
    std::map<Symbology, Choice> m_choices;
    bool m_filling = false;

    QComboBox *cbErrorCorrection = nullptr;
    QComboBox *cbVersion = nullptr;
    QComboBox *cbMask = nullptr;
    QComboBox *cbCharacterSet = nullptr;
    QComboBox *cbQuietZone = nullptr;
    QDoubleSpinBox *seModuleSize = nullptr;
    QComboBox *cbColourModel = nullptr;
    QCheckBox *chkTransparent = nullptr;
    QToolButton *btnPageColor = nullptr;
    ColorRef m_pageColour = GenerationSettings().PageColor;
};
