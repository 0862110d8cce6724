// Four lanes of 32-bit values in the compiler's portable vector types (GCC and Clang), for the
// mixer's and the converter's inner loops; every lane computes exactly what one scalar would.
#pragma once
#include <cstdint>
#include <cstring>

using Lanes = int32_t __attribute__((vector_size(16)));
using UnsignedLanes = uint32_t __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(16)));
using ShortLanes = int16_t __attribute__((vector_size(8)));

inline FloatLanes LoadLanes(const float* at) {
  FloatLanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

inline void StoreLanes(float* at, FloatLanes v) { std::memcpy(at, &v, sizeof v); }

// Whether this CPU has the 256-bit integer and float units (AVX2), and also the 512-bit ones
// with their 16-bit and narrower forms (AVX-512 F, BW and VL), each asked once. SSE2's four
// lanes are always there on x86-64; the wider paths are taken only where these are true.
#if defined(__x86_64__) && !defined(DEMOS_NO_WIDE_LANES)
inline bool WideLanes() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

inline bool WidestLanes() {
  static const bool widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl");
  return widest;
}
#else
inline bool WideLanes() { return false; }
inline bool WidestLanes() { return false; }
#endif
