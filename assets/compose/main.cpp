// Entry of the composer: writes the three shows' modules into the folder it is given,
// the same bytes on every run.
#include <cstdio>
#include <string>

#include "pieces.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xmcompose OUTPUT_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  struct Piece {
    const char* File;
    XmModule (*Compose)();
  };
  const Piece pieces[] = {
      {"title.xm", ComposeTitle}, {"mainmusic.xm", ComposeMainMusic}, {"kelv_remi.xm", ComposeKelvRemi}};
  for (const Piece& p : pieces) {
    std::string path = dir + "/" + p.File;
    if (!XmWriteFile(p.Compose(), path)) {
      std::fprintf(stderr, "xmcompose: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
