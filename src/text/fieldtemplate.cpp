/*
 * Compiles a pattern with fields in braces into a list of pieces once, then fills that list for
 * each item. Parse merges neighbouring plain characters and doubled braces into one literal piece
 * and adds one piece for each field, in pattern order. Caption walks the pieces in that order, and
 * the two queries look only at their kinds.
 */
#include "fieldtemplate.h"

namespace {

constexpr int kMaxNumberWidth = 20;

} // namespace

// Scans left to right and stops at the first mistake; `error` is written only on failure. For
// example, "a{{b}}{n:03}" gives the literal "a{b}" and a number of width 3.
std::optional<FieldTemplate> FieldTemplate::Parse(const QString &pattern, const char *option, QString &error)
{
    FieldTemplate t;
    const QString name = QLatin1String(option);
    QString literal;
    // Must run before a field's piece is added, or the text in front of the field would end up
    // behind it. Empty literals are not stored.
    auto flush = [&] {
        if (!literal.isEmpty())
            t.m_pieces.push_back({Kind::Literal, literal, 0});
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'}') {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'}') {
                literal += c;
                ++i;
                continue;
            }
            error = QStringLiteral("%1 '%2': a lone '}' (write }} for a brace)").arg(name, pattern);
            return std::nullopt;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern.at(i + 1) == u'{') {
            literal += c;
            ++i;
            continue;
        }
        // The first '}' ends the field, so "{n}}}" is the field n followed by a literal brace.
        const qsizetype close = pattern.indexOf(u'}', i);
        if (close < 0) {
            error = QStringLiteral("%1 '%2': a '{' without its '}'").arg(name, pattern);
            return std::nullopt;
        }
        const QString field = pattern.mid(i + 1, close - i - 1);
        flush();
        if (field == QLatin1String("n")) {
            t.m_pieces.push_back({Kind::Number, {}, 0});
        } else if (field.startsWith(QLatin1String("n:0"))) {
            bool ok = false;
            const int width = field.mid(3).toInt(&ok);
            // toInt also takes a sign, so the digit test refuses {n:0+5}. It comes last because
            // only a successful conversion ensures that there is a character at index 3.
            if (!ok || width < 1 || width > kMaxNumberWidth || !field.at(3).isDigit()) {
                error = QStringLiteral("%1 '%2': {%3}: the width is 1 to %4, as in {n:05}")
                            .arg(name, pattern, field).arg(kMaxNumberWidth);
                return std::nullopt;
            }
            t.m_pieces.push_back({Kind::Number, {}, width});
        } else if (field == QLatin1String("text")) {
            t.m_pieces.push_back({Kind::Text, {}, 0});
        } else if (field == QLatin1String("name")) {
            t.m_pieces.push_back({Kind::Name, {}, 0});
        } else {
            error = QStringLiteral("%1 '%2': unknown field {%3} (known: {n}, {n:0W}, {text}, {name})")
                        .arg(name, pattern, field);
            return std::nullopt;
        }
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    // Stores the text after the last field.
    flush();
    return t;
}

bool FieldTemplate::UsesName() const
{
    for (const Piece &piece : m_pieces)
        if (piece.What == Kind::Name)
            return true;
    return false;
}

bool FieldTemplate::HasFields() const
{
    for (const Piece &piece : m_pieces)
        if (piece.What != Kind::Literal)
            return true;
    return false;
}

QString FieldTemplate::Caption(const NameFields &fields) const
{
    QString caption;
    for (const Piece &piece : m_pieces) {
        switch (piece.What) {
        case Kind::Literal:
            caption += piece.Literal;
            break;
        case Kind::Number:
            // Width 0, from a plain {n}, adds no zeros, and longer numbers are not cut: at width
            // 3, 7 gives 007 and 1234 stays 1234.
            caption += QString::number(fields.Number).rightJustified(piece.Width, u'0');
            break;
        // CR LF is replaced before the single characters; otherwise it would become two spaces.
        case Kind::Text:
            // A caption is one line.
            caption += QString(fields.Text).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
            break;
        case Kind::Name:
            caption += fields.Name;
            break;
        }
    }
    return caption;
}
