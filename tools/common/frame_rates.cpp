// Frame rates by virtual second: democap's bench line read back, the fastest of several runs,
// median and slowest, and the per-second ratio of the layer build to the desktop build.
#include "tools/common/frame_rates.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

// Searches from the end, so when the output holds several bench lines the last one wins. The
// numbers run to the line's end, and reading stops at the first word that is not a number. For
// example, "bench: by virtual second: 58.2 60.0" gives {58.2, 60.0}.
std::vector<double> ParseRates(const std::string& output) {
  const size_t at = output.rfind(RatesByVirtualSecond);
  if (at == std::string::npos) return {};
  const size_t from = at + std::char_traits<char>::length(RatesByVirtualSecond);
  const size_t end = output.find('\n', from);
  std::istringstream line(output.substr(from, end == std::string::npos ? std::string::npos : end - from));
  std::vector<double> rates;
  for (double rate; line >> rate;) rates.push_back(rate);
  return rates;
}

// Grows best with zeros so a longer run's extra seconds are kept. A shorter run leaves best's
// later seconds as they were. For example, best {50, 60} and run {55, 58, 40} give {55, 60, 40}.
void KeepFastest(std::vector<double>& best, const std::vector<double>& run) {
  if (best.size() < run.size()) best.resize(run.size(), 0.0);
  for (size_t second = 0; second < run.size(); ++second) best[second] = std::max(best[second], run[second]);
}

RateSummary SummarizeRates(const std::vector<double>& rates) {
  if (rates.empty()) return {};
  RateSummary summary;
  // On a tie min_element gives the earliest second.
  summary.SlowestSecond = std::min_element(rates.begin(), rates.end()) - rates.begin();
  summary.Slowest = rates[summary.SlowestSecond];
  std::vector<double> sorted = rates;
  std::sort(sorted.begin(), sorted.end());
  const size_t half = sorted.size() / 2;
  // An even count averages the two middle values. For example, {30, 10, 20, 40} sorts to {10, 20,
  // 30, 40}, so the median is (20 + 30) / 2 = 25, and the slowest is 10 in second 1.
  summary.Median = sorted.size() % 2 == 1 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  return summary;
}

RateRatio CompareRates(const std::vector<double>& desktop, const std::vector<double>& layer) {
  RateRatio ratio;
  // Only the seconds both runs have are compared, and extra seconds of either are ignored.
  ratio.Seconds = std::min(desktop.size(), layer.size());
  bool first = true;
  for (size_t second = 0; second < ratio.Seconds; ++second) {
    // A second with no desktop rate is skipped to avoid dividing by zero, but it still counts in
    // Seconds.
    if (desktop[second] <= 0) continue;
    const double r = layer[second] / desktop[second];
    // The first usable second seeds Worst, so Worst stays 0 when none is usable. For example,
    // desktop {60, 50} and layer {45, 55} give 0.75 and 1.1, so Worst is 0.75 in second 0, Below
    // is 1 and Seconds is 2.
    if (first || r < ratio.Worst) {
      first = false;
      ratio.Worst = r;
      ratio.WorstSecond = second;
    }
    if (r < 1.0) ++ratio.Below;
  }
  return ratio;
}

namespace {

std::string DescribeRates(const char* build, const std::vector<double>& rates) {
  const RateSummary summary = SummarizeRates(rates);
  char text[128];
  std::snprintf(text, sizeof text, "%s median %.1f, slowest %.1f (second %zu)", build, summary.Median,
                summary.Slowest, summary.SlowestSecond);
  return text;
}

}  // namespace

std::string DescribeComparison(const std::string& show, const std::vector<double>& desktop,
                               const std::vector<double>& layer) {
  const RateRatio ratio = CompareRates(desktop, layer);
  char text[128];
  std::snprintf(text, sizeof text, "layer/desktop worst %.2f (second %zu), slower in %zu of %zu seconds", ratio.Worst,
                ratio.WorstSecond, ratio.Below, ratio.Seconds);
  // Each build is summarised on its own, so its slowest second can differ from the worst ratio's
  // second.
  return show + ": " + DescribeRates("desktop", desktop) + "; " + DescribeRates("layer", layer) + "; " + text;
}
