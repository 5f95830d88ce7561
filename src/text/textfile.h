#pragma once

#include "generation/result.h"

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

/// The largest text file the program reads as the text of one symbol: 1 MiB.
/// The largest symbol (QR Code version 40-L) holds at most 7089 digits or 2953
/// bytes, at most 28 KiB in any encoding a file is read in, so a longer file
/// can never become a symbol; the margin lets the window load a longer file to
/// trim it. The window, the command line and the batch refuse a larger file
/// (or batch item) before reading it.
inline constexpr qint64 kMaxTextFileBytes = 1024 * 1024;

/// The one message for a text over kMaxTextFileBytes: "`subject` holds `size`
/// bytes, but the largest symbol holds at most 7089 characters (2953 bytes);
/// the limit is 1048576 bytes". A negative `size` (a stream or a batch item,
/// whose size is not known) reads "holds more than 1048576 bytes, but the
/// largest symbol holds at most 7089 characters (2953 bytes)".
QString TextLimitMessage(const QString &subject, qint64 size);

/// Where a text file may come from. RegularFile: a FIFO, a device or a socket
/// is refused before it is opened (opening a FIFO blocks until a writer
/// comes; a device may never end), as the window needs. AnyFile: those are
/// read too, as a command line is expected to (`-i <(command)`).
enum class TextSource { RegularFile, AnyFile };

/// Opens `path` for reading as a text source: refuses a folder ("it is a
/// folder, not a file") and, for RegularFile, anything else that is not a
/// regular file ("it is not a regular file") before opening; then the
/// system's reason when it does not open. Nothing is read and no size is
/// checked: a batch file may hold many texts.
Result<> OpenTextFile(QFile &file, const QString &path, TextSource source);

/// The command line's input: standard input for "-" (left open when `file`
/// closes), anything else OpenTextFile(file, path, AnyFile).
Result<> OpenTextInput(QFile &file, const QString &path);

/// How the bytes of a text become the symbol's text. Editor: as the window's
/// editor reads a file (DecodeTextFile: marks, code page, CR LF). Bytes: as
/// they are (TextForBytes), no mark, code page or line break looked at.
enum class TextDecoding { Editor, Bytes };

/// Reads all of `device` up to kMaxTextFileBytes and decodes it
/// (`decoding`). One byte past the limit is read to tell a longer text
/// (file sizes can lie: /proc says 0; a file can grow meanwhile; a pipe has
/// none), which is refused with TextLimitMessage("the file", -1). A read
/// error gives the system's reason. `warning`, when given, is set to
/// UnmarkedUtf16Warning() for bytes that look like unmarked UTF-16.
Result<QString> ReadTextDevice(QIODevice &device, QString *warning = nullptr,
                               TextDecoding decoding = TextDecoding::Editor);

/// A regular file over kMaxTextFileBytes refused by its size
/// (TextLimitMessage("the file", size)) before it is opened, then
/// OpenTextFile and ReadTextDevice: the one bounded text reader of the
/// window's Load, the command line's -i and the batch.
Result<QString> ReadTextFile(const QString &path, TextSource source, QString *warning = nullptr,
                             TextDecoding decoding = TextDecoding::Editor);

/// Whether `start`, the first bytes of an input without a byte-order mark,
/// looks like UTF-16: at least two bytes, every second one 0 and the others
/// not all 0.
bool LooksLikeUnmarkedUtf16(const QByteArray &start);

/// The warning for such an input.
QString UnmarkedUtf16Warning();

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
