#pragma once

#include "text/fieldtemplate.h"

#include <QString>
#include <optional>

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
