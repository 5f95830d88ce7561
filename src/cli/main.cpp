// tessaly-cli: the command line without the window. `tessaly` runs the same
// code in its own process when given command-line options; this program only
// saves it the loading of QtWidgets and the window's code at start-up.
#include "commandline.h"

int main(int argc, char *argv[])
{
    return RunCommandLine(argc, argv);
}
