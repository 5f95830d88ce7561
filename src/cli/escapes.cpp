/*
 * Turns the backslash escapes of one line into the characters they stand for, in a single pass
 * from left to right. Unescape copies plain characters and reads one or more characters past each
 * backslash; IsHexDigit guards the digits of \x. The first bad escape ends the pass with a
 * message.
 */
#include "escapes.h"

namespace {

// ASCII digits and letters only. The check comes before toUInt, which ignores white space and
// would read " 5" as 5.
bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

bool Unescape(const QString &line, QString &text, QString &error)
{
    text.clear();
    // No escape grows: \n becomes two characters (CR LF) and the others shrink, so the line's
    // length is enough.
    text.reserve(line.size());
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (c != u'\\') {
            text += c;
            continue;
        }
        const QChar e = i + 1 < n ? line.at(i + 1) : QChar();
        // Steps onto the character after the backslash; the loop's own step then passes it.
        ++i;
        if (e == u'n') {
            text += u"\r\n";
        } else if (e == u'r') {
            text += u'\r';
        } else if (e == u't') {
            text += u'\t';
        } else if (e == u'\\') {
            text += u'\\';
        } else if (e == u'x') {
            // Near the end mid() returns fewer than two characters, which the size test refuses.
            // \x41 gives 0x41, the letter A; \x80 is above 7F and fails.
            const QString hex = line.mid(i + 1, 2);
            const bool digits = hex.size() == 2 && IsHexDigit(hex.at(0)) && IsHexDigit(hex.at(1));
            const uint value = digits ? hex.toUInt(nullptr, 16) : 0;
            if (!digits || value > 0x7F) {
                error = QStringLiteral("bad escape '\\x%1': \\xHH takes two hex digits from 00 to 7F").arg(hex);
                return false;
            }
            text += QChar(char16_t(value));
            i += 2;
        } else if (e.isNull()) {
            error = QStringLiteral("a lone backslash ends the line (write \\\\ for a backslash)");
            return false;
        } else {
            error = QStringLiteral("bad escape '\\%1' (known: \\n \\r \\t \\\\ \\xHH)").arg(e);
            return false;
        }
    }
    return true;
}
