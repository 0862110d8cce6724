// The entry of the quindar show: all the program and democap need of it to run the whole show.
// Every name of the show lives in namespace quindar, so several shows link into one tool.
#pragma once

namespace quindar {

// The process entry's work, from the initial state every time, so a tool or a test may run
// the show more than once in one process. Returns the exit code, always 0.
int QuindarEntry();

}  // namespace quindar
