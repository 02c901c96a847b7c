// fuzz_compile.h -- what the map compiler's fuzz targets share: a failed check's stop, and a compile of the
// input in memory with its grid kept small
#pragma once

#include <err.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "gridwright_buffer.h"

// Keeps each run small; larger grids are refused like unallocatable ones.
inline constexpr uint64_t kMaxCells = 1 << 14;

// Stops the run on a broken property, the program's name before what broke, so the fuzzer keeps the input.
inline void check(bool condition, const char* what) {
  if (condition) return;
  warnx("%s", what);
  std::abort();
}

// A compile's status, message and the grid file it wrote.
struct Result {
  gridwright::Status status = gridwright::kOk;
  std::string message;
  std::string grid;

  bool operator==(const Result&) const = default;
};

// Compiles the description in memory under options, with grids larger than kMaxCells refused.
inline Result compile(const void* data, size_t size, gridwright::Options options = {}) {
  options.maxCells = kMaxCells;
  Result result;
  result.status = gridwright::compileBuffer(data, size, result.grid, result.message, options);
  return result;
}

inline Result compile(const std::string& text, const gridwright::Options& options = {}) {
  return compile(text.data(), text.size(), options);
}
