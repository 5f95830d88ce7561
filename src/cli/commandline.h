#pragma once

#include "generation/result.h"
#include "text/textfile.h"

#include <QByteArray>
#include <QString>

/// Whether the program's arguments ask for the command line rather than the
/// window (see AsksForCommandLine). Needs no QCoreApplication.
bool WantsCommandLine(int argc, char **argv);

/// Runs the command line on the program's arguments and returns the exit
/// status (0 done, 1 something failed, 2 bad usage, 3 the screen could not
/// be taken). Makes no QGuiApplication and needs no display, so that it works
/// over ssh with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset; only
/// --read-screen makes one, and says so (status 3) when there is no display.
int RunCommandLine(int argc, char **argv);

/// The text of the symbol in `path` ("-": standard input) by the window's
/// rules (DecodeTextFile: byte-order marks, UTF-8 or Windows-1252, line
/// breaks as CR LF), refusing a folder and anything over kMaxTextFileBytes
/// before it is read. Unlike the window it reads pipes and FIFOs, as a
/// command line is expected to (see ReadTextFile). `warning`, when given, is
/// set to UnmarkedUtf16Warning() for text that looks like UTF-16 without a
/// byte-order mark. `decoding` Bytes (--binary): the bytes as they are.
Result<QString> ReadTextInput(const QString &path, QString *warning = nullptr,
                              TextDecoding decoding = TextDecoding::Editor);
