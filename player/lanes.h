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
