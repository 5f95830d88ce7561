#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <optional>
#include <set>

/// A TrueType font file (glyf outlines) as far as a PDF needs it: glyphs for
/// characters, their advances, the metrics of a font descriptor, and a
/// subset of the file that holds only the glyphs a document shows.
class TrueTypeFont {
public:
    /// Reads the font at `path`; nullopt, with `error` set, for a file that
    /// cannot be read or is no TrueType font with glyf outlines (a CFF
    /// OpenType font, a collection).
    static std::optional<TrueTypeFont> Load(const QString &path, QString &error);

    /// The PostScript name (name table, ID 6), or a name made of the file's
    /// name when it has none; letters, digits, '-' and '_' only.
    const QString &PostScriptName() const { return m_postScriptName; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    /// The glyph for a Unicode code point from the font's Unicode cmap; 0
    /// (.notdef) when the font has none for it.
    int GlyphFor(char32_t codePoint) const;
    /// The advance width of `glyph` in font units.
    int Advance(int glyph) const;
    int GlyphCount() const { return m_glyphCount; }
    /// The head table's bounding box of all glyphs, font units, y up.
    QRect BoundingBox() const { return m_bbox; }
    int Ascent() const { return m_ascent; }   ///< hhea, font units, > 0
    int Descent() const { return m_descent; } ///< hhea, font units, <= 0
    int CapHeight() const { return m_capHeight; }

    /// A TrueType file with the tables a PDF reader draws from (head, hhea,
    /// maxp, hmtx, loca, glyf, and cvt, fpgm, prep when present) in which
    /// every glyph but `glyphs`, .notdef and their composite parts is empty.
    /// Glyph numbers stay as they are, so a PDF maps its codes to them with
    /// an Identity CIDToGIDMap.
    QByteArray Subset(const std::set<int> &glyphs) const;

private:
    QByteArray Table(const char *tag) const;
    QByteArray GlyphData(int glyph) const;

    QByteArray m_file;
    struct Entry {
        quint32 Tag, Offset, Length;
    };
    std::vector<Entry> m_tables;
    QString m_postScriptName;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_hMetrics = 0;
    bool m_longLoca = false;
    QRect m_bbox;
    int m_ascent = 0, m_descent = 0, m_capHeight = 0;
    QByteArray m_cmap; ///< the chosen Unicode subtable
    QByteArray m_hmtx, m_loca, m_glyf;
};
