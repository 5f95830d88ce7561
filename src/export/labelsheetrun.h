#pragma once

#include "labelpdf.h"
#include "labelsheet.h"
#include "truetypefont.h"
#include "generation/symbolgenerator.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A run of label sheets from texts: the half of a label run that needs no
// front end. The command line feeds it a batch's items or one text
// repeated; the window its current text repeated or a file's rows. Each text
// is encoded with one GenerationSettings and the rules of its own content
// (its modules only: no raster) and put on the next label of one
// LabelSheetDocument.

/// The caption font: `named`, or DefaultCaptionFont() when empty. nullopt
/// with `error` set when there is none or it cannot be used; `file` is the
/// file tried (empty when none was found).
std::optional<TrueTypeFont> LoadCaptionFont(const QString &named, QString &file, QString &error);

/// What became of one text.
struct LabelOutcome {
    /// Empty when the label was used; else why not (zint's refusal, "the
    /// symbol has no modules", or the document's "does not fit").
    QString Error;
    LabelPlacement Placement;
    /// The module size the symbol was drawn at, after any fitting.
    double ModuleMm = 0.0;
    bool Placed() const { return Error.isEmpty(); }
};

class LabelSheetRun {
public:
    /// `font` is needed only for captions and must outlive the run.
    LabelSheetRun(const GenerationSettings &settings, const LabelSheetOptions &options, const TrueTypeFont *font);

    /// Encodes `text` under `rules`, the rules of its content (the front
    /// ends' ContentSymbolRules; they replace the settings' Rules), and puts
    /// it, with `caption` (empty: none), on the next label, as a single
    /// symbol's PDF draws it: a symbol size the rules fix overrides the
    /// module size, and a QR-bill's Swiss cross is held to the symbol's
    /// error budget (refused, with the single symbol's message, where it does
    /// not fit) and drawn over its centre. A failed text takes no label: the
    /// next one takes it.
    LabelOutcome Add(const QString &text, const QString &caption, const SymbolRules &rules);

    /// Labels placed so far.
    long long Count() const { return m_document.Count(); }
    /// The whole PDF.
    QByteArray Finish() { return m_document.Finish(); }

private:
    GenerationSettings m_settings;
    LabelSheetDocument m_document;
    ZintSymbolPtr m_symbol = NullSymbol();
};
