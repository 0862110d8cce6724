// The quindar program: a 1024 x 768 show of about seventy seconds on a 50 Hz tick clock.
// It takes no command line; tools/democap runs the same entry in virtual mode.
#include "spine.h"

int main() { return QuindarEntry(); }
