// The entry of the zimbrel show: all the program and democap need of it to run the whole show.
// Every name of the show lives in namespace zimbrel, so several shows link into one tool.
#pragma once

namespace zimbrel {

// The program entry: the whole show from the first window to the last frame; 0 always.
// Starts from the initial state every time, so a tool may run the show more than once in
// one process.
int ZimbrelEntry();

}  // namespace zimbrel
