#include "decodermodule.h"

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

// Where the module is looked for. Installed: in the program's library folder,
// given relative to the folder of the running program (TESSALY_DECODERS_RELATIVE,
// e.g. ../lib/x86_64-linux-gnu/tessaly), so that a moved installation finds
// its own. A program run from the build tree (the programs, tests,
// benchmarks and fuzzers) takes that tree's module (TESSALY_DECODERS_BUILT,
// under TESSALY_BUILD_TREE); an installed program never looks there.

namespace {

struct Opened {
    const DecoderTable *Table = nullptr;
    std::string Error;
};

std::string RunningProgram()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

bool StartsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

Opened Open()
{
    const std::string program = RunningProgram();
    const std::string folder = program.substr(0, program.rfind('/'));
    // Said without the "..": a message names the file where it should be.
    const std::string installed =
        std::filesystem::path(folder + "/" TESSALY_DECODERS_RELATIVE "/" + kDecoderModuleName).lexically_normal();
    std::vector<std::string> candidates{installed};
    if (StartsWith(program, TESSALY_BUILD_TREE "/"))
        candidates.emplace_back(TESSALY_DECODERS_BUILT);

    Opened opened;
    for (const std::string &path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        // The decoders' own libraries stay local to the module.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            opened.Error = dlerror();
            return opened;
        }
        using Entry = const DecoderTable *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, kDecoderTableSymbol));
        const DecoderTable *table = entry ? entry() : nullptr;
        if (!table || table->Version != kDecoderTableVersion) {
            opened.Error = path + " belongs to another build of the program";
            return opened;
        }
        // Kept open for the life of the process.
        opened.Table = table;
        return opened;
    }
    opened.Error = candidates.front() + " is missing";
    return opened;
}

} // namespace

const DecoderTable &Decoders()
{
    // Opened once, by whichever thread reads first; C++ runs the
    // initialisation of a local static once and makes the others wait, and
    // the result is never written again.
    static const Opened opened = Open();
    if (!opened.Table)
        throw DecodersUnavailable("cannot open the barcode decoders: " + opened.Error);
    return *opened.Table;
}
