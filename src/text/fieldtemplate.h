#pragma once

#include <QString>
#include <optional>
#include <vector>

// The fields of a batch's file names and of the captions of both front ends
// (the command line's --caption, the Print labels dialog's caption).

/// What one item gives its file name or caption.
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
    /// True when the template holds {name}, which needs a name field.
    bool UsesName() const;

private:
    friend class NameTemplate; // the file names' own filling (src/cli/nametemplate.h)
    enum class Kind { Literal, Number, Text, Name };
    struct Piece {
        Kind What;
        QString Literal;
        int Width = 0;
    };
    std::vector<Piece> m_pieces;
};
