// Reading and loading a module file, for the tools that link the player: one way to say, in
// one line, why a file could not be read or why the player refused it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/render.h"
#include "tools/common/toolkit.h"

// Reads a module file into bytes and loads it. On failure prints one line on standard error,
// "TOOL: PATH: reason" (the read's error or the player's refusal), and returns null.
inline Song* LoadModuleFile(const char* tool, const std::string& path, std::vector<uint8_t>& bytes) {
  std::string error;
  if (!ReadWholeFile(path, bytes, error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return nullptr;
  }
  if (bytes.size() > UINT32_MAX) {
    std::fprintf(stderr, "%s: %s: the module is larger than 4 GB\n", tool, path.c_str());
    return nullptr;
  }
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) std::fprintf(stderr, "%s: %s: %s\n", tool, path.c_str(), SongLoadError());
  return song;
}
