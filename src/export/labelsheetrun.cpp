/*
 * Turns texts into labels one at a time, all on one document, and loads the font for their
 * captions. Add encodes a text, checks the symbol and converts it to vectors before the document
 * sees it, so a text that fails on the way leaves the next label free.
 */
#include "labelsheetrun.h"

#include "exportpicture.h"
#include "generation/regeneration.h"
#include "generation/vectorsymbol.h"

std::optional<TrueTypeFont> LoadCaptionFont(const QString &named, QString &file, QString &error)
{
    file = named.isEmpty() ? DefaultCaptionFont() : named;
    if (file.isEmpty()) {
        error = QStringLiteral("no caption font: DejaVu Sans is not installed (Debian: fonts-dejavu-core); "
                               "give --caption-font FILE");
        return std::nullopt;
    }
    QString why;
    std::optional<TrueTypeFont> font = TrueTypeFont::Load(file, why);
    if (!font)
        error = QStringLiteral("the caption font cannot be used: %1").arg(why);
    return font;
}

LabelSheetRun::LabelSheetRun(const GenerationSettings &settings, const LabelSheetOptions &options,
                             const TrueTypeFont *font)
    : m_settings(settings), m_document(options, font)
{
}

LabelOutcome LabelSheetRun::Add(const QString &text, const QString &caption, const SymbolRules &rules)
{
    LabelOutcome outcome;
    // Must come before encoding, which reads the settings; each call replaces the rules of the
    // text before.
    m_settings.Rules = rules;
    // Only the modules are needed: no raster is made.
    if (!EncodeSymbol(m_symbol, m_settings, text, outcome.Error)) {
        // Placed() takes an empty Error for success, so a failure always needs some text.
        if (outcome.Error.isEmpty())
            outcome.Error = QStringLiteral("the text cannot be encoded");
        return outcome;
    }
    // Text left behind by a successful encoding would make Placed() report a failure.
    outcome.Error.clear();
    QString note;
    if (rules.SwissCross && !HoldSwissCrossToBudget(m_symbol, m_settings, text, nullptr, outcome.Error, note))
        return outcome;
    ExportPicture picture;
    picture.Vector = PrintVectorOf(m_settings, *m_symbol);
    if (picture.Vector.IsEmpty()) {
        outcome.Error = QStringLiteral("the symbol has no modules");
        return outcome;
    }
    picture.Transparent = m_settings.TransparentBackground;
    picture.Colours = m_settings.ColourModel;
    outcome.Placement = m_document.Add(picture, caption, outcome.Error);
    // Fitting shrinks the modules with the picture: 0.5 mm at scale 0.78 prints as 0.39 mm.
    outcome.ModuleMm = picture.Vector.ModuleMm * outcome.Placement.Scale;
    return outcome;
}
