// Each show run whole as democap runs it, every sampled frame compared with its approved
// picture; on a difference the actual, approved and difference pictures go to the build folder.
//
// The tolerance (frame_record.h) is a block mean's channel moving by more than 6 of 255, or a
// key frame having more than 16 pixels whose channel moves by more than 16. Two runs here give
// identical frames, llvmpipe with 128-bit vectors too, and llvmpipe with no SIMD at all stays
// within 4 of quindar's block means and 2 key-frame pixels (Engine's feedback scenes carry its
// differences on into whole regions). What a viewer would notice goes past it:
// a letter changed moves a block by 44 or more, a fog end moved by a tenth a block by 8, a
// light, a turn, a speed or a scene half a second early whole regions by tens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame_record.h"
#include "show_run.h"
#include "tests/reference_renderer.h"

namespace {

constexpr size_t PicturesWritten = 8;  // failing samples whose pictures are written out

struct Outcome {
  const Sample* First = nullptr;
  SampleDifference FirstDifference;
  size_t Differing = 0;
  std::string Seconds;  // the first few seconds that differ, for the message
};

std::string Describe(const Sample& sample, const SampleDifference& d, const Tolerance& allowed) {
  char text[200];
  std::snprintf(text, sizeof text, "%.3f s (frame %lld, %s): largest block difference %d, %lld blocks past %d",
                sample.Seconds, static_cast<long long>(sample.Frame), sample.Why.c_str(), d.Reduced.Largest,
                static_cast<long long>(d.Reduced.Over), allowed.Reduced);
  std::string described = text;
  if (sample.Key) described += "; key frame: " + std::to_string(d.Full.Over) + " pixels past " + std::to_string(allowed.Pixel);
  return described;
}

// The actual frame, the approved one (the key frame, or the block means enlarged) and their
// difference, four times brighter.
void WritePictures(const std::string& folder, const Sample& sample, const Picture& actual, const Picture& approved) {
  std::filesystem::create_directories(folder);
  const std::string stem = folder + "/" + std::to_string(sample.Frame);
  WritePng(stem + "-actual.png", actual);
  WritePng(stem + "-approved.png", approved);
  WritePng(stem + "-difference.png", DifferencePicture(actual, approved, 4));
}

void CheckShow(const char* name) {
  const ShowUnderTest& show = *FindShow(name);
  Record approved;
  std::string error;
  ASSERT_TRUE(ReadRecord(std::string(FRAMES_APPROVED_DIR) + "/" + name, &approved, &error)) << error;
  const RendererName renderer = ProbeRenderer();
  const std::string mismatch = ReferenceRendererMismatch(renderer);
  ASSERT_TRUE(mismatch.empty()) << name << ": " << mismatch;
  const std::string output = std::string(FRAMES_OUTPUT_DIR) + "/" + name;
  std::filesystem::remove_all(output);

  Outcome outcome;
  size_t next = 0;
  const ShowRunResult result = RunShow(show, [&](const SwapInfo& info) {
    if (next >= approved.Samples.size() || approved.Samples[next].Frame != info.frame) return;
    const size_t i = next++;
    const Sample& sample = approved.Samples[i];
    const Picture frame = ReadPresentedFrame(info);
    const Picture reduced = Reduce(frame, approved.BlockSide);
    const SampleDifference d = CompareSample(approved.Reduced[i], reduced, approved.Keys[i], sample.Key ? frame : Picture{},
                                               show.Allowed);
    if (!d.Differs) return;
    if (outcome.Differing++ == 0) {
      outcome.First = &sample;
      outcome.FirstDifference = d;
    }
    if (outcome.Differing <= PicturesWritten) {
      char seconds[24];
      std::snprintf(seconds, sizeof seconds, "%s%.2f", outcome.Differing > 1 ? ", " : "", sample.Seconds);
      outcome.Seconds += seconds;
      WritePictures(output, sample, frame,
                    sample.Key ? approved.Keys[i] : Enlarge(approved.Reduced[i], approved.BlockSide));
    }
  });

  EXPECT_EQ(result.FramesPresented, approved.FramesPresented) << name << " presented another number of frames";
  EXPECT_EQ(result.EndedByItself, approved.EndedByItself);
  EXPECT_EQ(next, approved.Samples.size()) << name << " ended before its sample at frame "
                                           << (next < approved.Samples.size() ? approved.Samples[next].Frame : 0);
  if (outcome.Differing > 0)
    ADD_FAILURE() << name << ": " << outcome.Differing << " of " << approved.Samples.size()
                  << " sampled frames differ from the approved record, first at "
                  << Describe(*outcome.First, outcome.FirstDifference, show.Allowed) << ".\nSeconds that differ: "
                  << outcome.Seconds << (outcome.Differing > PicturesWritten ? ", ..." : "")
                  << "\nThe record was made on Mesa " << approved.Mesa << ", this run on Mesa " << renderer.Mesa << "."
                  << "\nActual, approved and difference pictures: " << output
                  << "\nIf the change is intended, approve it with scripts/approve-frames " << name << ".";
}

// Set before any GL context, whatever the caller's environment holds.
const bool referenceRendererAsked = (UseReferenceRenderer(), true);

TEST(Frames, Engine) { CheckShow("Engine"); }
TEST(Frames, quindar) { CheckShow("quindar"); }
TEST(Frames, zimbrel) { CheckShow("zimbrel"); }

}  // namespace
