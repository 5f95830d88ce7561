#include "fontwarmup.h"

#include <dlfcn.h>
#include <future>
#include <system_error>

namespace {

// The reading under way, if any. A future of std::async waits for its
// thread when it is destroyed, so a process that never asks (an error before
// the window is built) still ends it before exit.
std::future<void> &Pending()
{
    static std::future<void> pending;
    return pending;
}

} // namespace

void StartFontConfiguration()
{
    // The fontconfig that Qt's font database loaded, found by name rather
    // than linked: a Qt without it leaves nothing to read ahead.
    using FcInitFunction = int (*)();
    const auto fcInit = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!fcInit || Pending().valid())
        return;
    try {
        Pending() = std::async(std::launch::async, [fcInit] { fcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as before.
    }
}

void AwaitFontConfiguration()
{
    if (Pending().valid())
        Pending().get();
}
