// democap's rates by second read back, the fastest of several runs kept, and the layer build's
// rates set against the desktop build's as layerbench prints them.
#include <gtest/gtest.h>

#include "tools/common/frame_rates.h"

TEST(FrameRates, ReadsTheLastBenchLineAmongOtherOutput) {
  const std::string output =
      "Engine: 2917 frames\n"
      "bench: by virtual second: 1.0 2.0\n"
      "bench: by virtual second: 95.5 60.4 101.0\n"
      "bench: first frames (ms, the first from the start): 12.0\n";
  EXPECT_EQ(ParseRates(output), (std::vector<double>{95.5, 60.4, 101.0}));
  EXPECT_TRUE(ParseRates("democap: unknown program 'engine'\n").empty());
}

TEST(FrameRates, KeepsEachSecondsFastestRunAndSumsItUp) {
  std::vector<double> best;
  KeepFastest(best, {10, 30, 20});
  KeepFastest(best, {15, 25, 20, 5});
  EXPECT_EQ(best, (std::vector<double>{15, 30, 20, 5}));
  const RateSummary even = SummarizeRates(best);
  EXPECT_DOUBLE_EQ(even.Median, 17.5);
  EXPECT_DOUBLE_EQ(even.Slowest, 5);
  EXPECT_EQ(even.SlowestSecond, 3u);
  EXPECT_DOUBLE_EQ(SummarizeRates({3, 1, 2}).Median, 2);
}

TEST(FrameRates, ComparesTheSecondsBothBuildsMeasured) {
  // The layer is slower in seconds 1 and 2, worst in 2; its extra second is not compared.
  const std::vector<double> desktop = {100, 50, 40};
  const std::vector<double> layer = {120, 45, 20, 300};
  const RateRatio ratio = CompareRates(desktop, layer);
  EXPECT_DOUBLE_EQ(ratio.Worst, 0.5);
  EXPECT_EQ(ratio.WorstSecond, 2u);
  EXPECT_EQ(ratio.Below, 2u);
  EXPECT_EQ(ratio.Seconds, 3u);
  EXPECT_EQ(DescribeComparison("zimbrel", desktop, layer),
            "zimbrel: desktop median 50.0, slowest 40.0 (second 2); layer median 82.5, slowest 20.0 (second 2); "
            "layer/desktop worst 0.50 (second 2), slower in 2 of 3 seconds");
}
