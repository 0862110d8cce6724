// The zimbrel program: an 800 x 600 glitch show of about four minutes, with its module built in.
// It takes no command line; tools/democap runs the same entry in virtual mode.
#include "zimbrel_show.h"

int main() { return zimbrel::ZimbrelEntry(); }
