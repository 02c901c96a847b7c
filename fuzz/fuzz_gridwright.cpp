// fuzz_gridwright.cpp -- compiles arbitrary descriptions in memory and checks what comes out
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_gridwright: %s\n", what);
  std::abort();
}

// A successful compile gives a complete grid file with valid codes; a failed one an "ERROR: " message
// and not a single byte of output.
void checkResult(gridwright::Status status, const std::string& message, const uint8_t* out, size_t size) {
  if (status != gridwright::kOk) {
    check(message.rfind("ERROR: ", 0) == 0, "error without an ERROR: message");
    check(size == 0, "output written after an error");
    return;
  }
  check(message.empty(), "message after success");
  check(size >= 4, "grid file shorter than its header");
  size_t width = out[0] | out[1] << 8, height = out[2] | out[3] << 8;
  check(size == 4 + width * height, "grid file size disagrees with its header");
  for (size_t i = 4; i < size; ++i) check(out[i] <= 23, "cell code above 23");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (!input) return 0;
  char* out = nullptr;
  size_t outSize = 0;
  std::FILE* output = open_memstream(&out, &outSize);
  if (!output) {
    std::fclose(input);
    return 0;
  }
  std::string message;
  gridwright::Limits limits;
  limits.maxCells = 1 << 14;  // keeps each run small; larger grids are refused like unallocatable ones
  gridwright::Status status = gridwright::compileGrid(input, output, "fuzz.txt", "fuzz.grid", message, limits);
  std::fclose(input);
  std::fclose(output);
  checkResult(status, message, reinterpret_cast<const uint8_t*>(out), outSize);
  std::free(out);
  return 0;
}
