// The source layer the loader reads through: five installed callbacks, and the in-memory source
// that serves both an embedded byte array and a program resource.
#include <cstring>

#include "player/state.h"

OpenFunction OpenFunc;
CloseFunction CloseFunc;
ReadFunction ReadFunc;
SeekFunction SeekFunc;
TellFunction TellFunc;
const char* SourceName;
const char* SourceType;

void SetFileCallbacks(OpenFunction open, CloseFunction close, ReadFunction read, SeekFunction seek,
                      TellFunction tell) {
  bool complete = open && close && read && seek && tell;
  OpenFunc = complete ? open : nullptr;
  CloseFunc = complete ? close : nullptr;
  ReadFunc = complete ? read : nullptr;
  SeekFunc = complete ? seek : nullptr;
  TellFunc = complete ? tell : nullptr;
}

Source* SourceOpen(const char* name) {
  if (!OpenFunc) return nullptr;
  Source* source = new Source{};
  source->Handle = OpenFunc(name);
  if (!source->Handle) {
    delete source;
    return nullptr;
  }
  return source;
}

void SourceClose(Source* source) {
  if (!source) return;
  CloseFunc(source->Handle);
  delete source;
}

int32_t SourceRead(void* buffer, int32_t count, Source* source) {
  return source ? ReadFunc(buffer, count, source->Handle) : 0;
}

void SourceSeek(Source* source, int32_t offset, uint8_t mode) {
  if (source) SeekFunc(source->Handle, offset, mode);
}

int32_t SourceTell(Source* source) { return source ? TellFunc(source->Handle) : 0; }

void* ResOpen(const char* name) {
  MemSource* source = new MemSource{};
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // A missing resource is a source of 0 bytes: the signature check then refuses it.
  if (ResourceFind(name, SourceType, &data, &size)) {
    source->Data = data;
    source->Size = size;
  }
  return source;
}

void MemClose(void* handle) { delete static_cast<MemSource*>(handle); }

int32_t MemRead(void* buffer, int32_t count, void* handle) {
  MemSource& source = *static_cast<MemSource*>(handle);
  // A negative count copies nothing: taken as unsigned it would read the rest of the source.
  if (count <= 0) return 0;
  uint32_t left = source.Size - source.Pos;
  uint32_t copied = uint32_t(count) < left ? uint32_t(count) : left;
  if (copied) std::memcpy(buffer, source.Data + source.Pos, copied);
  source.Pos += copied;
  return int32_t(copied);
}

void MemSeek(void* handle, int32_t offset, uint8_t mode) {
  MemSource& source = *static_cast<MemSource*>(handle);
  // Unsigned arithmetic on purpose: a target before the start wraps high and ends at Size.
  if (mode == SeekFromStart) source.Pos = uint32_t(offset);
  if (mode == SeekFromCurrent) source.Pos += uint32_t(offset);
  if (mode == SeekFromEnd) source.Pos = source.Size + uint32_t(offset);
  if (source.Pos > source.Size) source.Pos = source.Size;
}

int32_t MemTell(void* handle) { return int32_t(static_cast<MemSource*>(handle)->Pos); }
