// Frame rates by virtual second, as `democap --bench` prints them: read back from its output,
// the best of several runs kept, summed up as median and slowest, and two builds compared.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The line democap prints on standard error, before the rates of seconds 0, 1, 2, ...
inline constexpr const char* RatesByVirtualSecond = "bench: by virtual second:";

struct RateSummary {
  double Median = 0;
  double Slowest = 0;
  size_t SlowestSecond = 0;
};

// How a layer's rates stand to the desktop's, second by second, over the seconds both measured.
struct RateRatio {
  double Worst = 0;        // the smallest layer/desktop of any second
  size_t WorstSecond = 0;
  size_t Below = 0;        // seconds where the layer was slower
  size_t Seconds = 0;      // seconds compared
};

// The rates of the last such line in a run's output; empty when there is none.
std::vector<double> ParseRates(const std::string& output);

// Keeps each second's fastest rate of the runs seen so far: a run is slowed by whatever else the
// machine does, never sped up, so the best of several is the closest to what the build can do.
void KeepFastest(std::vector<double>& best, const std::vector<double>& run);

// Median and slowest second; all zero for no rates.
RateSummary SummarizeRates(const std::vector<double>& rates);

// Layer over desktop in each second both have; all zero when they share none.
RateRatio CompareRates(const std::vector<double>& desktop, const std::vector<double>& layer);

// "SHOW: desktop median M, slowest S (second N); layer ...; layer/desktop worst R (second N),
// slower in K of T seconds", one line.
std::string DescribeComparison(const std::string& show, const std::vector<double>& desktop,
                               const std::vector<double>& layer);
