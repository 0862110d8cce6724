// The quindar program: a 1024 x 768 show of about seventy seconds on a 50 Hz tick clock.
// Its command line (--window, --display N, --help) is the shows' shared one; democap runs the entry.
#include "entry.h"
#include "launch/options.h"

int main(int argc, char** argv) { return LaunchShow(QuindarProgram, argc, argv, quindar::QuindarEntry); }
