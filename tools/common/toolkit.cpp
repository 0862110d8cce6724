// The tools' shared file, option and audio helpers: plain C stdio for files, libsndfile for
// audio, and messages that say in one line which file failed and why.
#include "toolkit.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::string Extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The container and encoding for a file name, or 0 when the extension names none we write.
int FormatFor(const std::string& path) {
  std::string extension = Extension(path);
  if (extension == ".wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (extension == ".flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  if (extension == ".ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  return 0;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = path + ": is a directory";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  int reason = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (reason != 0) error = path + ": " + std::strerror(reason);
  return reason == 0;
}

bool OptionText(const char* tool, int argc, char** argv, int& i, const char** value) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "%s: %s needs a value\n", tool, argv[i]);
    return false;
  }
  *value = argv[++i];
  return true;
}

bool OptionNumber(const char* tool, int argc, char** argv, int& i, double min, double max, double* value) {
  const char* option = argv[i];
  const char* text = nullptr;
  if (!OptionText(tool, argc, argv, i, &text)) return false;
  char* end = nullptr;
  double number = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(number >= min && number <= max)) {
    std::fprintf(stderr, "%s: %s needs a number from %g to %g, not '%s'\n", tool, option, min, max, text);
    return false;
  }
  *value = number;
  return true;
}

bool OptionWhole(const char* tool, int argc, char** argv, int& i, int min, int max, int* value) {
  double number = 0;
  if (!OptionNumber(tool, argc, argv, i, min, max, &number)) return false;
  *value = static_cast<int>(number);
  if (*value == number) return true;
  std::fprintf(stderr, "%s: %s needs a whole number, not '%s'\n", tool, argv[i - 1], argv[i]);
  return false;
}

// Audio goes out through a stdio stream with a large buffer: libsndfile writes each block as
// it comes, and a long render in a few thousand small writes cost the kernel more than twice
// the time of large ones (partial pages and one call each).
// The encoding and the writing run on a thread of their own, fed in large chunks: a render
// then waits for neither, and on a machine of two cores or more a whole run takes about the
// time of its render alone.
struct AudioOut {
  static constexpr size_t ChunkFrames = 1 << 16;
  static constexpr int Chunks = 4;

  SNDFILE* file = nullptr;
  std::FILE* stream = nullptr;
  std::string path;
  bool ok = true;  // set by the encoder alone, read once it is done
  int failure = 0;  // errno of a write the file refused (a full disk), which libsndfile does not keep

  std::vector<int16_t> chunk[Chunks];  // 2 * ChunkFrames values each
  size_t filled[Chunks] = {};          // frames in each chunk
  int adding = 0;                      // the chunk AudioWrite fills
  int taking = 0;                      // the next chunk the writer encodes
  int queued = 0;                      // chunks handed to the writer and not yet written
  bool closing = false;
  std::mutex lock;
  std::condition_variable changed;
  std::thread writer;                  // not joinable when it could not start: writes go inline
};

namespace {

constexpr size_t StreamBuffer = 1 << 20;

std::FILE* StreamOf(void* user) { return static_cast<AudioOut*>(user)->stream; }

sf_count_t StreamLength(void* user) {
  std::FILE* stream = StreamOf(user);
  long at = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  long end = std::ftell(stream);
  std::fseek(stream, at, SEEK_SET);
  return end;
}

sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  std::FILE* stream = StreamOf(user);
  return std::fseek(stream, long(offset), whence) == 0 ? sf_count_t(std::ftell(stream)) : -1;
}

sf_count_t StreamRead(void* to, sf_count_t count, void* user) {
  return sf_count_t(std::fread(to, 1, size_t(count), StreamOf(user)));
}

sf_count_t StreamWrite(const void* from, sf_count_t count, void* user) {
  AudioOut* out = static_cast<AudioOut*>(user);
  size_t written = std::fwrite(from, 1, size_t(count), out->stream);
  if (written < size_t(count) && out->failure == 0) out->failure = errno;
  return sf_count_t(written);
}

sf_count_t StreamTell(void* user) { return sf_count_t(std::ftell(StreamOf(user))); }

// Encodes and writes one chunk; after a failure the rest is dropped and Close reports it.
void EncodeChunk(AudioOut* out, int index) {
  if (!out->ok) return;
  sf_count_t frames = sf_count_t(out->filled[index]);
  sf_count_t written = sf_writef_short(out->file, out->chunk[index].data(), frames);
  if (written != frames || sf_error(out->file) != SF_ERR_NO_ERROR) out->ok = false;
}

void WriterLoop(AudioOut* out) {
  std::unique_lock<std::mutex> held(out->lock);
  for (;;) {
    out->changed.wait(held, [out] { return out->queued > 0 || out->closing; });
    if (out->queued == 0) return;  // closing, and everything handed over is written
    int index = out->taking;
    held.unlock();
    EncodeChunk(out, index);
    held.lock();
    out->taking = (index + 1) % AudioOut::Chunks;
    --out->queued;
    out->changed.notify_all();
  }
}

// Hands the chunk being filled to the writer (or writes it here when there is no writer) and
// waits until the next one is free.
void HandOver(AudioOut* out) {
  if (!out->writer.joinable()) {
    EncodeChunk(out, out->adding);
    out->filled[out->adding] = 0;
    return;
  }
  std::unique_lock<std::mutex> held(out->lock);
  ++out->queued;
  out->adding = (out->adding + 1) % AudioOut::Chunks;
  out->changed.notify_all();
  out->changed.wait(held, [out] { return out->queued < AudioOut::Chunks; });
  out->filled[out->adding] = 0;
}

}  // namespace

AudioOut* AudioOpen(const std::string& path, int rate, std::string& error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = FormatFor(path);
  if (info.format == 0) {
    error = path + ": name it .wav, .flac or .ogg";
    return nullptr;
  }
  std::FILE* stream = std::fopen(path.c_str(), "w+b");
  if (!stream) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::setvbuf(stream, nullptr, _IOFBF, StreamBuffer);
  AudioOut* out = new AudioOut;
  out->stream = stream;
  out->path = path;
  SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  out->file = sf_open_virtual(&io, SFM_WRITE, &info, out);
  if (!out->file) {
    error = path + ": " + sf_strerror(nullptr);
    std::fclose(stream);
    std::remove(path.c_str());
    delete out;
    return nullptr;
  }
  for (auto& chunk : out->chunk) chunk.resize(2 * AudioOut::ChunkFrames);
  try {
    out->writer = std::thread(WriterLoop, out);
  } catch (const std::system_error&) {
    // No thread to be had: every chunk is written as it fills, which is only slower.
  }
  return out;
}

void AudioWrite(AudioOut* out, const int16_t* samples, size_t frames) {
  while (frames > 0) {
    size_t& filled = out->filled[out->adding];
    size_t take = std::min(frames, AudioOut::ChunkFrames - filled);
    std::memcpy(out->chunk[out->adding].data() + 2 * filled, samples, take * 2 * sizeof(int16_t));
    filled += take;
    samples += 2 * take;
    frames -= take;
    if (filled == AudioOut::ChunkFrames) HandOver(out);
  }
}

bool AudioClose(AudioOut* out, std::string& error) {
  if (out->filled[out->adding] > 0) HandOver(out);
  if (out->writer.joinable()) {
    {
      std::lock_guard<std::mutex> held(out->lock);
      out->closing = true;
    }
    out->changed.notify_all();
    out->writer.join();
  }
  bool ok = out->ok;
  if (!ok) error = out->path + ": " + (out->failure ? std::strerror(out->failure) : sf_strerror(out->file));
  if (sf_close(out->file) != 0 && ok) {
    ok = false;
    error = out->path + ": could not be completed";
  }
  // What stdio still holds reaches the disk only here: a full disk shows now.
  const bool written = !std::ferror(out->stream);
  if (std::fclose(out->stream) != 0 || !written) {
    if (ok) error = out->path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(out->path.c_str());
  delete out;
  return ok;
}

bool WriteAudio(const std::string& path, const int16_t* samples, size_t frames, int rate,
                std::string& error) {
  AudioOut* out = AudioOpen(path, rate, error);
  if (!out) return false;
  AudioWrite(out, samples, frames);
  return AudioClose(out, error);
}

bool ReadAudio(const std::string& path, StereoAudio& audio, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = path + ": is a directory";
    return false;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  constexpr sf_count_t ChunkFrames = 4096;
  std::vector<float> chunk(size_t(ChunkFrames) * size_t(info.channels));
  audio.SampleRate = info.samplerate;
  audio.Left.clear();
  audio.Right.clear();
  sf_count_t got;
  while ((got = sf_readf_float(file, chunk.data(), ChunkFrames)) > 0) {
    for (sf_count_t i = 0; i < got; ++i) {
      const float* frame = chunk.data() + i * info.channels;
      audio.Left.push_back(frame[0]);
      audio.Right.push_back(info.channels > 1 ? frame[1] : frame[0]);
    }
  }
  bool ok = sf_error(file) == SF_ERR_NO_ERROR;
  if (!ok) error = path + ": " + sf_strerror(file);
  sf_close(file);
  return ok;
}
