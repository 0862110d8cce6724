// The Engine program: a 1024 x 768 show of about 93 seconds on a 960 ms beat.
// It takes no command line; tools/democap runs the same entry in virtual mode.
#include "Init.h"

int main() { return EngineEntry(); }
