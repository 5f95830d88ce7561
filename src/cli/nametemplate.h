#pragma once

#include <QString>
#include <optional>
#include <vector>

/// What one item gives its file name.
struct NameFields {
    long long Number = 0; ///< the item's number, from 1
    QString Text;         ///< the item's text
    QString Name;         ///< the name column's field; empty without one
};

/// Text with fields, what a batch's file names and captions are made of:
/// literal text with {n} (the item's number), {n:0W} (zero-padded to W
/// digits, W 1 to 20), {text} (the item's text), {name} (the name field) and
/// {{ / }} for literal braces.
class FieldTemplate {
public:
    /// The template, or nullopt with `error` saying what is wrong (an
    /// unknown field, an unclosed brace, a lone "}"), named after `option`
    /// ("--name '...': ...").
    static std::optional<FieldTemplate> Parse(const QString &pattern, const char *option, QString &error);

    /// The caption for `fields`: {text} as it is, each line break a space;
    /// {name} as it is.
    QString Caption(const NameFields &fields) const;
    /// True when the template holds a field, not only literal text.
    bool HasFields() const;

private:
    friend class NameTemplate;
    enum class Kind { Literal, Number, Text, Name };
    struct Piece {
        Kind What;
        QString Literal;
        int Width = 0;
    };
    std::vector<Piece> m_pieces;
};

/// A batch's file-name template: a FieldTemplate whose {text} is the Slug of
/// the text and whose {name} is the name field as it is.
class NameTemplate {
public:
    /// The template, or nullopt with `error` saying what is wrong: an
    /// unknown field, an unclosed brace, a lone "}", an empty template.
    static std::optional<NameTemplate> Parse(const QString &pattern, QString &error);

    /// The name for `fields`, relative to the output folder; empty, with
    /// `error` saying why, when it would leave that folder or is unsafe: the
    /// {name} field holds a path separator, a control character (NUL, CR, LF,
    /// ...) or is "." or ".."; or the name as a whole is absolute, empty,
    /// holds a control character or a ".." part.
    QString Expand(const NameFields &fields, QString &error) const;

    /// Whether two different items can get the same name: false only when the
    /// name varies with {n} alone.
    bool CanRepeat() const { return m_canRepeat; }
    /// Whether the template holds {name}.
    bool UsesName() const { return m_usesName; }

private:
    FieldTemplate m_fields;
    bool m_canRepeat = true;
    bool m_usesName = false;
};

/// A short file-name-safe form of `text` in NFC: letters and digits of every
/// script (with their combining marks), '-' and '_' kept, every other run of
/// characters (spaces, punctuation, symbols, controls) one '-', no '-' at
/// either end, at most 40 characters (code points); "item" when nothing is
/// left. "Grüße aus Köln" is "Grüße-aus-Köln".
QString Slug(const QString &text);
