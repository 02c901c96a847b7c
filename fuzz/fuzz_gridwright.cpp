// fuzz_gridwright.cpp -- compiles arbitrary descriptions in memory and checks what comes out
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_gridwright: %s\n", what);
  std::abort();
}

struct Result {
  gridwright::Status status = gridwright::kOk;
  std::string message;
  std::string grid;
};

Result compile(const uint8_t* data, size_t size, bool batchVerticals) {
  gridwright::Options options;
  options.maxCells = 1 << 14;  // keeps each run small; larger grids are refused like unallocatable ones
  options.batchVerticals = batchVerticals;
  Result result;
  result.status = gridwright::compileBuffer(data, size, result.grid, result.message, options);
  return result;
}

// A successful compile gives a complete grid file with valid codes; a failed one an "ERROR: " message
// and not a single byte of output.
void checkResult(const Result& result) {
  if (result.status != gridwright::kOk) {
    check(result.message.rfind("ERROR: ", 0) == 0, "error without an ERROR: message");
    check(result.grid.empty(), "output written after an error");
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
  Result batched = compile(data, size, true);
  checkResult(batched);
  Result direct = compile(data, size, false);
  check(batched.status == direct.status && batched.message == direct.message && batched.grid == direct.grid,
        "batched vertical segments give another result than drawing each at once");
  return 0;
}
