// The resources built into the executable: the generated tables register here before main,
// and ResourceFind looks a name and type up without regard to case.
#include "platform/resources.h"

#include <strings.h>

#include <vector>

#include "player/device.h"

namespace {

struct Table {
  const ResourceEntry* entries;
  size_t count;
};

// Made on first use, so registration from other files' static initialisation finds it ready.
std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}

}  // namespace

void ResourceRegister(const ResourceEntry* entries, size_t count) {
  if (entries && count > 0) Tables().push_back(Table{entries, count});
}

bool ResourceFind(const char* name, const char* type, const uint8_t** data, uint32_t* size) {
  if (!name || !type) return false;
  for (const Table& table : Tables()) {
    for (size_t i = 0; i < table.count; ++i) {
      const ResourceEntry& entry = table.entries[i];
      if (strcasecmp(entry.name, name) != 0 || strcasecmp(entry.type, type) != 0) continue;
      if (data) *data = entry.data;
      if (size) *size = entry.size;
      return true;
    }
  }
  return false;
}
