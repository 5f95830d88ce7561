#pragma once

#include "optionspage.h"
#include "generation/generationsettings.h"

#include <QWidget>
#include <functional>

class Dialogs;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

/// The "Style" page beside "Symbol": module and finder shapes, the finder
/// patterns' colour, a logo, a caption and a frame. At its start values the
/// symbol is zint's own picture.
class StyleOptionsBox : public OptionsPage {
public:
    explicit StyleOptionsBox(Dialogs &dialogs, QWidget *parent = nullptr);

    /// Runs after the user changed an option, once per change.
    std::function<void()> OnChange;

    /// Writes the page into `settings.Style`; nothing else is touched, and
    /// nothing at all while the page was never shown (or built).
    void Apply(GenerationSettings &settings) const;

protected:
    void Build() override;

private:
    void Changed();
    void ChooseLogo();
    void ChooseFinderColour();
    void ShowFinderColour();

    Dialogs &m_dialogs;
    std::optional<std::uint32_t> m_finderColour;

    QComboBox *cbModuleShape = nullptr;
    QDoubleSpinBox *seModuleShapeSize = nullptr;
    QComboBox *cbFinderShape = nullptr;
    QCheckBox *chkFinderColour = nullptr;
    QPushButton *btnFinderColour = nullptr;
    QLineEdit *edLogo = nullptr;
    QPushButton *btnLogo = nullptr;
    QSpinBox *seLogoSize = nullptr;
    QSpinBox *seLogoMargin = nullptr;
    QLineEdit *edCaption = nullptr;
    QComboBox *cbCaptionPlace = nullptr;
    QSpinBox *seCaptionSize = nullptr;
    QCheckBox *chkFrame = nullptr;
};
