// xmcompare A.wav B.wav [seconds]: how alike two renders of one module sound, as the
// correlation of their loudness envelopes (RMS per 20 ms, each side apart) and level gaps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/toolkit.h"

namespace {

// Windows where both renders are quieter than this are left out of the level figures:
// the ratio of two near-silences says nothing about the music.
constexpr double SilenceDb = -50.0;

std::vector<double> RmsEnvelope(const std::vector<float>& values, size_t frames, size_t window) {
  std::vector<double> rms;
  for (size_t start = 0; start + window <= frames; start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += double(values[i]) * values[i];
    rms.push_back(std::sqrt(sum / window));
  }
  return rms;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  size_t n = a.size();
  if (n == 0) return 0;
  double meanA = 0, meanB = 0;
  for (size_t i = 0; i < n; ++i) meanA += a[i], meanB += b[i];
  meanA /= n, meanB /= n;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  if (aa == 0 || bb == 0) return aa == bb ? 1 : 0;
  return ab / std::sqrt(aa * bb);
}

double Db(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

void ReportSide(const char* name, const std::vector<double>& a, const std::vector<double>& b, double windowSeconds) {
  std::vector<double> gaps;
  std::vector<size_t> where;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::max(Db(a[i]), Db(b[i])) < SilenceDb) continue;
    gaps.push_back(Db(a[i]) - Db(b[i]));
    where.push_back(i);
  }
  std::printf("%-5s correlation %.4f", name, Correlation(a, b));
  if (gaps.empty()) {
    std::printf(", both silent\n");
    return;
  }
  // The median gap is the renders' overall gain difference; the largest departure from it
  // is where the music itself differs.
  std::vector<double> sorted = gaps;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  double median = sorted[sorted.size() / 2];
  size_t worst = 0, worstRaw = 0;
  for (size_t i = 0; i < gaps.size(); ++i) {
    if (std::fabs(gaps[i] - median) > std::fabs(gaps[worst] - median)) worst = i;
    if (std::fabs(gaps[i]) > std::fabs(gaps[worstRaw])) worstRaw = i;
  }
  std::printf(", largest level difference %+.1f dB at %.2f s, gain offset %+.1f dB,"
              " largest beyond the offset %+.1f dB at %.2f s\n",
              gaps[worstRaw], where[worstRaw] * windowSeconds, median, gaps[worst] - median,
              where[worst] * windowSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: xmcompare A.wav B.wav [seconds]\n");
    return 2;
  }
  StereoAudio a, b;
  std::string error;
  if (!ReadAudio(argv[1], a, error) || !ReadAudio(argv[2], b, error)) {
    std::fprintf(stderr, "xmcompare: %s\n", error.c_str());
    return 1;
  }
  if (a.SampleRate != b.SampleRate) {
    std::fprintf(stderr, "xmcompare: sample rates differ (%d and %d)\n", a.SampleRate, b.SampleRate);
    return 1;
  }
  size_t frames = std::min(a.Left.size(), b.Left.size());
  if (argc == 4) {
    int at = 2;
    double seconds = 0;
    if (!OptionNumber("xmcompare", argc, argv, at, 0, 86400, &seconds)) return 2;
    frames = std::min(frames, size_t(seconds * a.SampleRate));
  }
  size_t window = size_t(a.SampleRate) / 50;
  double windowSeconds = double(window) / a.SampleRate;
  std::printf("compared %.2f s in %zu windows of 20 ms\n", double(frames) / a.SampleRate, frames / window);
  ReportSide("left", RmsEnvelope(a.Left, frames, window), RmsEnvelope(b.Left, frames, window), windowSeconds);
  ReportSide("right", RmsEnvelope(a.Right, frames, window), RmsEnvelope(b.Right, frames, window), windowSeconds);
  return 0;
}
