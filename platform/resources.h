// Named, typed byte blobs built into the executable; ResourceFind (player/device.h) finds them.
// demos_add_resources() in CMake generates the tables and their registration.
#pragma once
#include <cstddef>
#include <cstdint>

// ResourceFind itself is declared with the sound device in player/device.h.

struct ResourceEntry {
  const char* name;
  const char* type;
  const uint8_t* data;
  uint32_t size;
};

// Adds a table of resources; called by the generated sources during static initialisation,
// before main. The table must live for the whole process.
void ResourceRegister(const ResourceEntry* entries, size_t count);
