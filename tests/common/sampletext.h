#pragma once

#include <QString>

/// `length` characters of lower-case text (a pangram repeated): byte mode,
/// 2,900 of them fill a version 40 symbol.
inline QString PangramText(int length)
{
    const QString pangram = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    QString text;
    while (text.size() < length)
        text += pangram;
    text.truncate(length);
    return text;
}
