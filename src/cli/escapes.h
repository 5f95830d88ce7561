#pragma once

#include <QString>

/// The text of a batch line with its escapes replaced: \n a line break as the
/// window's editor makes it (CR LF), \r CR, \t tab, \\ a backslash, \xHH (two
/// hex digits, 00 to 7F) that character. Returns false, with `error` naming
/// the escape, for any other backslash sequence, a lone backslash at the end,
/// or \x above 7F (the encoder takes text, so a lone byte above 7F has no
/// character); `text` is then unspecified.
bool Unescape(const QString &line, QString &text, QString &error);
