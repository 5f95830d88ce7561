#pragma once

#include "pdfdocument.h"

#include "labelsheet.h"
#include "truetypefont.h"
#include "exportpicture.h"
#include "generation/vectorsymbol.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <map>
#include <set>
#include <vector>

/// A PDF of label sheets, built label by label: PDF 1.4, one page per sheet
/// (MediaBox and TrimBox the sheet's page), each label's picture drawn as
/// vectors (the background rectangle unless the picture is Transparent, the dark modules as
/// one filled path of their outlines, then a QR-bill's Swiss cross where the
/// picture has one) in the options' colour model, each
/// caption as real text in the caption font, embedded once as a TrueType
/// subset (a Type 0 font, Identity-H, with a ToUnicode map, so that text can
/// be searched and copied). Captions are drawn in the label's foreground
/// colour. The font, the resources and the page tree are written once for
/// the whole document; each page's content is one Flate stream. Optional:
/// a 0.1 mm border round every label of every page and crop marks in the
/// margins, both in the foreground colour of the first label.
class LabelSheetDocument {
public:
    /// `font` is needed only for captions; it must outlive the document.
    LabelSheetDocument(const LabelSheetOptions &options, const TrueTypeFont *font);

    /// Puts `picture.Vector` (at its ModuleMm, with its colours, see-through
    /// when the picture is Transparent) and `caption` (empty: none) on the next label. When the picture does
    /// not fit and the options do not fit it, the label is not used and
    /// `error` says why: "the symbol (W x H mm) does not fit the label's
    /// room (w x h mm); give a smaller module size or fit it to the label".
    /// Returns where it went.
    LabelPlacement Add(const ExportPicture &picture, const QString &caption, QString &error);

    /// Labels placed so far.
    long long Count() const { return m_count; }

    /// The whole document. Without a label it has one empty sheet.
    QByteArray Finish();

private:
    void StartPage(int page, const VectorSymbol &firstPicture);
    void EndPage();
    int NewObject();
    void WriteObject(int number, const QByteArray &body);
    void WriteStream(int number, const QByteArray &dictionary, const QByteArray &data);
    QByteArray PageMarks(const QColor &colour) const;
    /// The fill colour operator of `colour` in the options' model.
    const QByteArray &FillOperator(const QColor &colour);
    void WriteFont(int fontObject);

    LabelSheetOptions m_options;
    const TrueTypeFont *m_font;
    PdfFile m_file;
    std::vector<int> m_pageObjects;
    QByteArray m_content;
    int m_page = -1;
    long long m_count = 0;
    bool m_hasMarksColour = false;
    QColor m_marksColour;
    std::set<int> m_glyphs;
    std::map<int, QString> m_unicode; ///< glyph to the text it stands for
    std::deque<std::pair<QColor, QByteArray>> m_fillOperators; ///< made by FillOperator
};
