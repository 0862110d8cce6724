// The four operations the programs use on the one process-wide song slot: load, play, stop, free.
// Failures are results; a program that ignores them simply runs without sound.
#pragma once
#include <cstdint>

// Engine and quindar: the module is the program resource of this name and type (matched
// without regard to case). The texts are the caller's constants and are not copied. Returns
// false only when a song is already loaded; a module that fails to load leaves the slot empty.
bool MusicLoad(const char* name, const char* type);

// zimbrel: the module is EmbeddedModule, built into the program. Lives in its own source file,
// so only a program that calls it has to define EmbeddedModule.
bool MusicLoad();

bool MusicPlay();  // false with an empty slot or when no device opens
bool MusicStop();  // false with an empty slot
void MusicFree();  // stops and frees the loaded song; nothing with an empty slot

// Defined by the program that uses the no-argument MusicLoad (the build embeds the module file
// under this symbol, with its byte count beside it).
extern const uint8_t EmbeddedModule[];
extern const uint32_t EmbeddedModule_size;

// The open routine over EmbeddedModule; the name is ignored and it never fails.
void* MemOpen(const char* name);
