/*
 * Makes output file names from a --name pattern. NameTemplate::Parse reads the pattern once and
 * notes whether its names can repeat; Expand then fills it in for each item. Text is reduced to a
 * short name by Slug, while a name field is used as it stands or refused, and the finished name is
 * checked once more as a path.
 */
#include "nametemplate.h"

#include <QStringList>

#include <algorithm>

namespace {

// Counted in code points, the joining dashes included, and not in bytes.
constexpr int kSlugLength = 40;

/// Letters, digits and their combining marks of every script, '-' and '_'.
/// A mark counts only after a kept character: an accent on its own is no name.
bool SlugKeeps(char32_t c, bool afterKept)
{
    if (c == U'-' || c == U'_')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return afterKept;
    default:
        return false;
    }
}

/// "" or what is wrong with a control character in `text` (C0, DEL or C1):
/// a file name with a line break or an escape breaks the scripts and
/// terminals that list it.
QString ControlCharacterIn(const QString &text, const char *what)
{
    for (QChar c : text) {
        if (c == QChar(0))
            return QStringLiteral("%1 holds a NUL character").arg(QLatin1String(what));
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return QStringLiteral("%1 holds a control character (U+%2)")
                .arg(QLatin1String(what), QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

// Checks one field's value before it joins the name: a separator is refused here although the
// pattern itself may hold one. An empty field passes, and UnsafeName refuses it if the whole name
// comes out empty.
QString UnsafeField(const QString &field)
{
    if (field.contains(u'/') || field.contains(u'\\'))
        return QStringLiteral("the name '%1' holds a path separator").arg(field);
    if (QString control = ControlCharacterIn(field, "the name"); !control.isEmpty())
        return control;
    if (field == QLatin1String(".") || field == QLatin1String(".."))
        return QStringLiteral("the name '%1' is not a file name").arg(field);
    return QString();
}

// Checks the finished name, since harmless pieces can add up to a bad one: a literal "." followed
// by the field "./" is stopped earlier, but ".{n}"-like joins are only seen whole.
QString UnsafeName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("the file name is empty");
    if (QString control = ControlCharacterIn(name, "the file name"); !control.isEmpty())
        return control;
    // A colon in second place is a drive, as in "C:x", and is refused on every platform.
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() > 1 && name.at(1) == u':'))
        return QStringLiteral("the file name '%1' is absolute; names stay inside the output folder").arg(name);
    // Backslashes count as separators too. Any ".." part is refused, even in "a/../b", which would
    // end up inside the folder.
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    for (const QString &part : parts)
        if (part == QLatin1String(".."))
            return QStringLiteral("the file name '%1' leaves the output folder").arg(name);
    // Catches "a/" (the last part is empty) and "a/.".
    if (parts.last().isEmpty() || parts.last() == QLatin1String("."))
        return QStringLiteral("the file name '%1' names a folder").arg(name);
    return QString();
}

} // namespace

// Runs of dropped characters become one dash between kept ones: "Hello, World!" gives
// "Hello-World", since a gap at the start or the end adds nothing.
QString Slug(const QString &text)
{
    // NFC first: "ü" typed as u + combining diaeresis names the same file as
    // the precomposed one.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString slug;
    qsizetype characters = 0;
    bool gap = false;
    bool afterKept = false;
    // Walks code points, so that a letter outside the basic plane is judged and counted as one and
    // never cut in half.
    for (char32_t c : composed.toUcs4()) {
        if (!SlugKeeps(c, afterKept)) {
            gap = true;
            afterKept = false;
            continue;
        }
        if (characters >= kSlugLength)
            break;
        // The dash waits until another kept character follows, and takes a place of its own. After
        // 39 characters it is the 40th, the loop stops, and the trimming below removes it again.
        if (gap && !slug.isEmpty()) {
            slug += u'-';
            ++characters;
            if (characters >= kSlugLength)
                break;
        }
        gap = false;
        afterKept = true;
        slug += QString::fromUcs4(&c, 1);
        ++characters;
    }
    // Dashes from the text itself go as well: "-a-" gives "a". A name that starts with a dash
    // would look like an option to other commands.
    while (slug.endsWith(u'-'))
        slug.chop(1);
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    // A text with nothing to keep, such as "!!!", still gets a name.
    return slug.isEmpty() ? QStringLiteral("item") : slug;
}

std::optional<NameTemplate> NameTemplate::Parse(const QString &pattern, QString &error)
{
    std::optional<FieldTemplate> fields = FieldTemplate::Parse(pattern, "--name", error);
    if (!fields)
        return std::nullopt;
    // An empty pattern parses without error, so it is refused here.
    if (fields->m_pieces.empty()) {
        error = QStringLiteral("--name: the template is empty");
        return std::nullopt;
    }
    // The pieces are looked through before they are moved into the result.
    bool number = false;
    bool data = false;
    for (const FieldTemplate::Piece &piece : fields->m_pieces) {
        number = number || piece.What == FieldTemplate::Kind::Number;
        data = data || piece.What == FieldTemplate::Kind::Text || piece.What == FieldTemplate::Kind::Name;
    }
    NameTemplate t;
    t.m_fields = std::move(*fields);
    // A number alone differs for each item. Without one, two items can get the same name, and with
    // text beside it too: "{n}{text}" gives "11a" for item 1 with "1a" and for item 11 with "a".
    t.m_canRepeat = !number || data;
    t.m_usesName = data && std::any_of(t.m_fields.m_pieces.begin(), t.m_fields.m_pieces.end(),
                                       [](const FieldTemplate::Piece &p) { return p.What == FieldTemplate::Kind::Name; });
    return t;
}

// Returns an empty string with `error` set on failure; on success UnsafeName leaves `error` empty.
QString NameTemplate::Expand(const NameFields &fields, QString &error) const
{
    QString name;
    using Kind = FieldTemplate::Kind;
    for (const FieldTemplate::Piece &piece : m_fields.m_pieces) {
        switch (piece.What) {
        case Kind::Literal:
            name += piece.Literal;
            break;
        case Kind::Number:
            // Pads but never cuts: width 5 makes 7 into 00007 and leaves 123456 whole.
            name += QString::number(fields.Number).rightJustified(piece.Width, u'0');
            break;
        case Kind::Text:
            name += Slug(fields.Text);
            break;
        case Kind::Name:
            // Unlike the text, the name is not reduced to a slug, so a bad one fails the item
            // instead of being changed silently.
            error = UnsafeField(fields.Name);
            if (!error.isEmpty())
                return QString();
            name += fields.Name;
            break;
        }
    }
    error = UnsafeName(name);
    return error.isEmpty() ? name : QString();
}
