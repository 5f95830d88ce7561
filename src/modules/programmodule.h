#pragma once

// The program's own modules: shared objects that a part of the program opens
// with dlopen the first time it needs them, so that a start that never needs
// them never loads them nor the libraries they bring: tessaly-decoders.so,
// the barcode decoders, opened on the first read (scan/decodermodule.h);
// tessaly-codecs.so, libtiff, giflib and libjpeg, opened on the first TIFF,
// GIF or JPEG file (export/codecmodule.h); tessaly-printing.so, Qt Print
// Support, opened by the window on the first print (app/printsupport.h).
// This layer stands alone, below the layers that open modules.
//
// Where a module is looked for: installed, in the program's library folder,
// given relative to the folder of the running program
// (TESSALY_MODULES_RELATIVE, e.g. ../lib/x86_64-linux-gnu/tessaly), so that a
// moved installation finds its own. A program run from the build tree (the
// programs, tests, benchmarks and fuzzers) takes that tree's module
// (TESSALY_MODULES_BUILT, under TESSALY_BUILD_TREE); an installed program
// never looks there.

#include <string>

/// A module opened and asked for its table, or why not.
struct ProgramModule {
    const void *Table = nullptr; ///< what the module's entry point returned; null when it could not be opened
    std::string Path;            ///< the module's file, said without ".."
    std::string Error;           ///< set when Table is null: the file and the reason
};

/// Opens the module `fileName` (kept open for the life of the process) and
/// calls its exported function `tableSymbol`, which takes no argument and
/// returns a pointer to the module's table. Every table begins with its
/// version, an int, which must be `version`: a module of another build is
/// refused. Opens it anew on every call: the caller keeps the result.
ProgramModule OpenProgramModule(const std::string &fileName, const char *tableSymbol, int version);
