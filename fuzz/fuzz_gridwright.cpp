// fuzz_gridwright.cpp -- compiles arbitrary descriptions in memory and checks what comes out against the
// whole-grid reference
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gridwright_buffer.h"
#include "gridwright_reference.h"

namespace {

constexpr uint64_t kMaxCells = 1 << 14;  // keeps each run small; larger grids are refused like unallocatable ones

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_gridwright: %s\n", what);
  std::abort();
}

struct Result {
  gridwright::Status status = gridwright::kOk;
  std::string message;
  std::string grid;

  bool operator==(const Result&) const = default;
};

Result compile(const uint8_t* data, size_t size, bool checkFirst) {
  gridwright::Options options;
  options.maxCells = kMaxCells;
  options.checkFirst = checkFirst;
  Result result;
  result.status = gridwright::compileBuffer(data, size, result.grid, result.message, options);
  return result;
}

// A successful compile gives a complete grid file with valid codes; a failed one an "ERROR: " message
// and not a single byte of output.
void checkResult(const Result& result) {
  if (result.status != gridwright::kOk) {
    check(result.message.rfind("ERROR: ", 0) == 0, "error without an ERROR: message");
    check(result.grid.empty(), "output left after an error");
    return;
  }
  const std::string& grid = result.grid;
  check(result.message.empty(), "message after success");
  check(grid.size() >= 4, "grid file shorter than its header");
  size_t width = uint8_t(grid[0]) | uint8_t(grid[1]) << 8, height = uint8_t(grid[2]) | uint8_t(grid[3]) << 8;
  check(grid.size() == 4 + width * height, "grid file size disagrees with its header");
  for (size_t i = 4; i < grid.size(); ++i) check(uint8_t(grid[i]) <= 23, "cell code above 23");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Result streamed = compile(data, size, false);
  checkResult(streamed);
  Result checked = compile(data, size, true);
  check(checked == streamed, "checking first gives another result than writing at once");
  Result reference;
  reference.status = gridwright::reference::compileBuffer(data, size, reference.grid, reference.message, kMaxCells);
  check(streamed == reference, "the row-by-row compiler disagrees with the whole-grid reference");
  return 0;
}
