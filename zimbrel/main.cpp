// The zimbrel program: an 800 x 600 glitch show of about four minutes, with its module built in.
// Its command line (--window, --display N, --help) is the shows' shared one; democap runs the entry.
#include "entry.h"
#include "launch/options.h"

int main(int argc, char** argv) { return LaunchShow(ZimbrelProgram, argc, argv, zimbrel::ZimbrelEntry); }
