#pragma once

#include <QByteArray>
#include <QString>

/// The largest text file the program reads as the text of one symbol: 1 MiB.
/// The largest symbol (QR Code version 40-L) holds at most 7089 digits or 2953
/// bytes, at most 28 KiB in any encoding a file is read in, so a longer file
/// can never become a symbol; the margin lets the window load a longer file to
/// trim it. Both the window and the command line refuse a larger file before
/// reading it.
inline constexpr qint64 kMaxTextFileBytes = 1024 * 1024;

/// Decodes the bytes of a text file for the input editor:
/// - a UTF-8 mark (EF BB BF) means UTF-8; FF FE UTF-16 little-endian; FE FF
///   UTF-16 big-endian; tested in that order, the mark itself dropped;
/// - unmarked bytes that are valid UTF-8 are UTF-8, anything else is
///   Windows-1252 (every byte maps to one character, none is lost);
/// - every line break (CR LF, lone CR, lone LF) becomes CR LF.
/// Malformed sequences under a mark become U+FFFD.
QString DecodeTextFile(const QByteArray &bytes);

/// Every CR LF, lone CR and lone LF of `text` as CR LF.
QString NormalizeLineBreaks(const QString &text);

/// Windows-1252 to UTF-16; the five bytes that code page leaves undefined map
/// to the C1 control of the same value, as Windows does.
QString DecodeWindows1252(const QByteArray &bytes);
