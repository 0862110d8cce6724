// The approved record's pictures and its folder: reduction to block means, comparison,
// difference pictures, PNG files through libpng's simplified interface, record.txt.
#include "frame_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

Picture PictureFromRgba(const uint8_t* rgba, int width, int height) {
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
    for (int c = 0; c < 3; ++c) picture.Rgb[i * 3 + c] = rgba[i * 4 + c];
  return picture;
}

Picture Reduce(const Picture& full, int side) {
  // The block counts round up so a partial block at the right or bottom edge still gets its own
  // mean: a width of 100 with side 8 gives 13 blocks, the last one 4 pixels wide.
  Picture small{(full.Width + side - 1) / side, (full.Height + side - 1) / side, {}};
  small.Rgb.assign(static_cast<size_t>(small.Width) * small.Height * 3, 0);
  for (int by = 0; by < small.Height; ++by)
    for (int bx = 0; bx < small.Width; ++bx) {
      int sums[3] = {0, 0, 0}, count = 0;
      // The min bounds stop each loop at the picture's edge, and count tallies only the pixels
      // actually summed, so an edge block of 4 x 8 pixels divides by 32, not 64.
      for (int y = by * side; y < std::min(full.Height, (by + 1) * side); ++y)
        for (int x = bx * side; x < std::min(full.Width, (bx + 1) * side); ++x, ++count)
          for (int c = 0; c < 3; ++c) sums[c] += full.Rgb[(static_cast<size_t>(y) * full.Width + x) * 3 + c];
      // Adding count / 2 before the integer division rounds to nearest: a sum of 100 over 8 pixels
      // gives (100 + 4) / 8 = 13, where plain division would give 12.
      for (int c = 0; c < 3; ++c)
        small.Rgb[(static_cast<size_t>(by) * small.Width + bx) * 3 + c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
    }
  return small;
}

Picture Enlarge(const Picture& small, int factor) {
  Picture large{small.Width * factor, small.Height * factor, {}};
  large.Rgb.resize(static_cast<size_t>(large.Width) * large.Height * 3);
  // Each large pixel copies the small pixel at (x / factor, y / factor); with factor 8 the square
  // from (0,0) to (7,7) repeats small pixel (0,0).
  for (int y = 0; y < large.Height; ++y)
    for (int x = 0; x < large.Width; ++x)
      for (int c = 0; c < 3; ++c)
        large.Rgb[(static_cast<size_t>(y) * large.Width + x) * 3 + c] =
            small.Rgb[(static_cast<size_t>(y / factor) * small.Width + x / factor) * 3 + c];
  return large;
}

Difference Compare(const Picture& a, const Picture& b, int over) {
  Difference difference;
  // Pictures of different sizes report the largest possible difference, with every pixel of a
  // counted as over.
  if (a.Width != b.Width || a.Height != b.Height) return {255, static_cast<int64_t>(a.Width) * a.Height};
  for (size_t i = 0; i < a.Rgb.size(); i += 3) {
    int largest = 0;
    // Only the channel that moved most counts for a pixel: a pixel off by (3, 10, 1) adds 10 to
    // Largest and counts as over when 10 exceeds over.
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a.Rgb[i + c] - b.Rgb[i + c]));
    difference.Largest = std::max(difference.Largest, largest);
    if (largest > over) ++difference.Over;
  }
  return difference;
}

Picture DifferencePicture(const Picture& a, const Picture& b, int gain) {
  Picture difference{a.Width, a.Height, std::vector<uint8_t>(a.Rgb.size())};
  // Pictures of different sizes give an all-black picture of a's size, the same as full agreement.
  if (a.Width != b.Width || a.Height != b.Height) return difference;
  // With gain 4 a difference of 10 shows as 40, and any difference from 64 up shows as 255.
  for (size_t i = 0; i < a.Rgb.size(); ++i)
    difference.Rgb[i] = static_cast<uint8_t>(std::min(255, gain * std::abs(a.Rgb[i] - b.Rgb[i])));
  return difference;
}

namespace {

std::string KeyPath(const std::string& folder, int64_t frame) {
  char name[32];
  // Frame 42 becomes key-000042.png; the six-digit zero padding keeps names in frame order up to
  // frame 999999.
  std::snprintf(name, sizeof name, "key-%06lld.png", static_cast<long long>(frame));
  return folder + "/" + name;
}

// Stores the reason and returns false, so callers can return Fail(...) in one statement.
bool Fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// The reduced samples as one tall picture, and back.
Picture Stack(const std::vector<Picture>& pictures) {
  // The stack takes the first picture's width, and rows are appended in order, so with reduced
  // height h sample i fills rows i * h to (i + 1) * h - 1.
  Picture stack{pictures.empty() ? 0 : pictures[0].Width, 0, {}};
  for (const Picture& picture : pictures) {
    stack.Height += picture.Height;
    stack.Rgb.insert(stack.Rgb.end(), picture.Rgb.begin(), picture.Rgb.end());
  }
  return stack;
}

std::vector<Picture> Unstack(const Picture& stack, int height, size_t count) {
  std::vector<Picture> pictures;
  const size_t bytes = static_cast<size_t>(stack.Width) * height * 3;
  // The loop stops when the stack runs out of rows, so a short reduced.png yields fewer pictures
  // than count, which ReadRecord then reports.
  for (size_t i = 0; i < count && (i + 1) * bytes <= stack.Rgb.size(); ++i)
    pictures.push_back({stack.Width, height, {stack.Rgb.begin() + i * bytes, stack.Rgb.begin() + (i + 1) * bytes}});
  return pictures;
}

}  // namespace

bool ReadRecord(const std::string& folder, Record* record, std::string* error) {
  std::ifstream text(folder + "/record.txt");
  if (!text) return Fail(error, "no record in " + folder);
  std::string line;
  // Each line starts with a keyword; lines with other first words, such as the "#" lines
  // WriteRecord puts at the top, match nothing, and absent figures keep their defaults.
  while (std::getline(text, line)) {
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "show") fields >> record->Show;
    if (word == "fps") fields >> record->FramesPerSecond;
    if (word == "size") fields >> record->Width >> record->Height;
    if (word == "block") fields >> record->BlockSide;
    if (word == "frames") fields >> record->FramesPresented;
    if (word == "ended") fields >> record->EndedByItself;
    if (word == "renderer") std::getline(fields >> std::ws, record->Renderer);
    if (word == "mesa") fields >> record->Mesa;
    if (word != "sample" && word != "key") continue;
    Sample sample;
    fields >> sample.Frame >> sample.Seconds;
    // Why is the rest of the line after the leading spaces, so it may contain spaces.
    std::getline(fields >> std::ws, sample.Why);
    sample.Key = word == "key";
    record->Samples.push_back(sample);
  }
  Picture stack;
  if (!ReadPng(folder + "/reduced.png", &stack)) return Fail(error, "cannot read " + folder + "/reduced.png");
  // The same rounding up as Reduce, so each slice cut from the stack has the height Reduce gives a
  // full frame with this BlockSide.
  const int height = (record->Height + record->BlockSide - 1) / record->BlockSide;
  record->Reduced = Unstack(stack, height, record->Samples.size());
  if (record->Reduced.size() != record->Samples.size()) return Fail(error, folder + "/reduced.png has too few samples");
  // Keys holds one entry per sample so index i matches Samples[i]; samples that are not keys keep
  // an empty picture.
  record->Keys.assign(record->Samples.size(), Picture{});
  for (size_t i = 0; i < record->Samples.size(); ++i)
    if (record->Samples[i].Key && !ReadPng(KeyPath(folder, record->Samples[i].Frame), &record->Keys[i]))
      return Fail(error, "cannot read " + KeyPath(folder, record->Samples[i].Frame));
  return true;
}

bool WriteRecord(const std::string& folder, const Record& record, std::string* error) {
  std::error_code ignored;
  // Clearing the folder first keeps key files of frames no longer sampled from lingering; errors
  // here are ignored, and a folder that cannot be made shows up when record.txt is written.
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  std::ofstream text(folder + "/record.txt");
  text << "# The approved frames of " << record.Show << ": the run's figures, then one line a sample:\n"
       << "# sample (or key, also kept at full size), frame index, virtual seconds, why it is sampled.\n"
       << "show " << record.Show << "\nfps " << record.FramesPerSecond << "\nsize " << record.Width << ' '
       << record.Height << "\nblock " << record.BlockSide << "\nframes " << record.FramesPresented << "\nended " << record.EndedByItself << '\n'
       << "renderer " << record.Renderer << "\nmesa " << record.Mesa << '\n';
  char seconds[32];
  for (const Sample& sample : record.Samples) {
    // Seconds are written with four decimals, so ReadRecord gets them back to that precision only.
    std::snprintf(seconds, sizeof seconds, "%.4f", sample.Seconds);
    text << (sample.Key ? "key " : "sample ") << sample.Frame << ' ' << seconds << ' ' << sample.Why << '\n';
  }
  // The stream's state after flush covers opening the file and every write above.
  if (!text.flush()) return Fail(error, "cannot write " + folder + "/record.txt");
  if (!WritePng(folder + "/reduced.png", Stack(record.Reduced))) return Fail(error, "cannot write " + folder + "/reduced.png");
  for (size_t i = 0; i < record.Samples.size(); ++i)
    if (record.Samples[i].Key && !WritePng(KeyPath(folder, record.Samples[i].Frame), record.Keys[i]))
      return Fail(error, "cannot write " + KeyPath(folder, record.Samples[i].Frame));
  return true;
}

SampleDifference CompareSample(const Picture& approved, const Picture& actual, const Picture& approvedKey,
                               const Picture& actualKey, const Tolerance& tolerance) {
  SampleDifference difference;
  difference.Reduced = Compare(approved, actual, tolerance.Reduced);
  // The full-size comparison runs only when at least one side has a key frame; otherwise Full
  // keeps its zero defaults.
  if (!approvedKey.Empty() || !actualKey.Empty()) difference.Full = Compare(approvedKey, actualKey, tolerance.Pixel);
  // One block whose channel moves past tolerance.Reduced is enough, since Largest is tested, while
  // key pixels must exceed a count: with the defaults a block off by 7 fails, 16 key pixels off by
  // 17 pass and 17 fail.
  difference.Differs = difference.Reduced.Largest > tolerance.Reduced || difference.Full.Over > tolerance.KeyPixelBudget;
  return difference;
}
