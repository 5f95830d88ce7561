// tessaly-cli: the command line without the window.
//
// `tessaly` runs the very same code in its own process when it is given
// command-line options (src/app/main.cpp), so both give the same bytes and
// messages. This second program exists for scripts that start it once per
// symbol: it does not load QtWidgets nor the window's code. Measured
// (docs/performance.md, "Command line"): one symbol from process start to
// exit takes a few per cent less time and about 2 MiB less memory than
// `tessaly` with the same options, and some 100 fewer page faults. The window's
// program does not hand over to this one with an exec: it has already paid
// for its own start when it reads its arguments, and a second process start
// would cost more than it saves. Both stay far above zint's own program,
// whose start-up has no Qt to load (see the same section).
#include "commandline.h"

int main(int argc, char *argv[])
{
    return RunCommandLine(argc, argv);
}
