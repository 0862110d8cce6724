// The entry of the Engine show: all the program and democap need of it to run the whole show.
// Every name of the show lives in namespace engine, so several shows link into one tool.
#pragma once

namespace engine {

// The program entry: the show from the first window to MusicStop, exit code 0. Starts from
// the initial state every time, so a tool may run the show more than once in one process.
int EngineEntry();

}  // namespace engine
