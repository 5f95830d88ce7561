#pragma once

/// While it lives, SIGINT and SIGTERM do not end the process but are
/// recorded, so that a batch can stop taking items, let the files being
/// written be completed (or their temporary files removed) and end with the
/// signal's exit status. A second signal is recorded as well; the first one
/// counts. The handlers before it come back when it is destroyed. One at a
/// time, made on the main thread before the workers start.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    /// The first signal received (SIGINT or SIGTERM), or 0. Any thread.
    static int Received();
    /// The shell's exit status for a process ended by `signal`: 128 + signal
    /// (130 for SIGINT, 143 for SIGTERM).
    static int ExitStatusFor(int signal) { return 128 + signal; }
};
