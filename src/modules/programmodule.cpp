/*
 * Finds a shared object among paths worked out from the running program's own location, opens it
 * and asks it for its table. The first candidate that exists decides the outcome: if it fails to
 * load or has the wrong version, the search ends with an error. Failures are returned in the
 * result, not thrown.
 */
#include "programmodule.h"

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

std::string RunningProgram()
{
    char path[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

bool StartsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

ProgramModule OpenProgramModule(const std::string &fileName, const char *tableSymbol, int version)
{
    const std::string program = RunningProgram();
    const std::string folder = program.substr(0, program.rfind('/'));
    // Said without the "..": a message names the file where it should be.
    const std::string installed =
        std::filesystem::path(folder + "/" TESSALY_MODULES_RELATIVE "/" + fileName).lexically_normal();
    std::vector<std::string> candidates{installed};
    // The slash keeps a folder whose name merely begins like the build tree's from matching.
    if (StartsWith(program, TESSALY_BUILD_TREE "/"))
        candidates.emplace_back(TESSALY_MODULES_BUILT "/" + fileName);

    ProgramModule opened;
    for (const std::string &path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        opened.Path = path;
        // The module's own libraries stay local to it.
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            opened.Error = dlerror();
            return opened;
        }
        using Entry = const void *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(module, tableSymbol));
        const void *table = entry ? entry() : nullptr;
        if (!table || *static_cast<const int *>(table) != version)
            opened.Error = path + " belongs to another build of the program";
        else
            opened.Table = table;
        return opened;
    }
    // Reached when no candidate exists; the message names the installed path, even for a program
    // run from the build tree.
    opened.Path = candidates.front();
    opened.Error = candidates.front() + " is missing";
    return opened;
}
