#include "interrupts.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free, so the handler may store it (a sig_atomic_t could not be read
// by the workers without a race).
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction g_previous[2];
constexpr int kSignals[2] = {SIGINT, SIGTERM};

extern "C" void Record(int signal)
{
    int none = 0;
    g_received.compare_exchange_strong(none, signal);
}

} // namespace

InterruptWatch::InterruptWatch()
{
    g_received = 0;
    struct sigaction action = {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    // Restarted: a file read or write in progress is not cut short.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

InterruptWatch::~InterruptWatch()
{
    for (int i = 0; i < 2; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
}

int InterruptWatch::Received()
{
    return g_received.load();
}
