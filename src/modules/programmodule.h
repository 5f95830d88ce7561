#pragma once

// The program's own modules: shared objects that a part of the program opens
// with dlopen the first time it needs them, so that a start that never needs
// them never loads them nor the libraries they bring: tessaly-decoders.so,
// the barcode decoders, opened on the first read (scan/decodermodule.h);
// tessaly-codecs.so, libtiff, giflib and libjpeg, opened on the first TIFF,
// GIF or JPEG file (export/codecmodule.h); tessaly-svg.so, Qt SVG, opened
// on the first SVG image read (generation/svgdocument.h);
// tessaly-printing.so, Qt Print Support, opened by the window on the first
// print (app/printsupport.h).
// This layer stands alone, below the layers that open modules.
//
// Where a module is looked for: installed, in the program's library folder,
// given relative to the folder of the running program
// (TESSALY_MODULES_RELATIVE, e.g. ../lib/x86_64-linux-gnu/tessaly), so that a
// moved installation finds its own. A program run from the build tree (the
// programs, tests, benchmarks and fuzzers) takes that tree's module
// (TESSALY_MODULES_BUILT, under TESSALY_BUILD_TREE); an installed program
// never looks there.

#include <stdexcept>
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

/// A module could not be opened: it is missing or of another build. what()
/// says what could not be opened, the file and the reason.
class ModuleUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The table of the module `fileName` (see OpenProgramModule), opened on the
/// first call for the life of the process. Any thread may call it: C++ runs
/// the initialisation of the local static once and makes the others wait,
/// and the table never changes after. Throws ModuleUnavailable ("cannot open
/// the `purpose`: FILE is missing") when it cannot be opened, on this and
/// every later call.
template <typename Table>
const Table &ModuleTable(const char *fileName, const char *tableSymbol, int version, const char *purpose)
{
    static const ProgramModule module = OpenProgramModule(fileName, tableSymbol, version);
    if (!module.Table)
        throw ModuleUnavailable(std::string("cannot open the ") + purpose + ": " + module.Error);
    return *static_cast<const Table *>(module.Table);
}
