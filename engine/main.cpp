// The Engine program: a 1024 x 768 show of about 93 seconds on a 960 ms beat.
// Its command line (--window, --display N, --help) is the shows' shared one; democap runs the entry.
#include "entry.h"
#include "launch/options.h"

int main(int argc, char** argv) { return LaunchShow(EngineProgram, argc, argv, engine::EngineEntry); }
