// fuzz_gridwright.cpp -- compiles arbitrary descriptions in memory and checks what comes out against the
// whole-grid reference
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_compile.h"
#include "gridwright_reference.h"

namespace {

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

// The report of every error agrees with the first error alone: the same status and grid, and its first
// error line, after "description:LINE: ", is the default message; every line has that form, is the count
// of errors not shown, or is an error or note that no line is at fault for, as its text alone.
void checkReport(const Result& report, const Result& first) {
  check(report.status == first.status, "--all-errors gives another status");
  check(report.grid == first.grid, "--all-errors gives another grid file");
  size_t start = 0;
  bool errorSeen = false;
  while (start < report.message.size()) {
    size_t end = report.message.find('\n', start);
    check(end != std::string::npos, "report line without a line end");
    std::string line = report.message.substr(start, end - start);
    start = end + 1;
    std::string message = line;
    if (line.rfind("description:", 0) == 0) {
      if (line.rfind("description: stopped after 100 errors; ", 0) == 0 && start == report.message.size()) break;
      size_t text = line.find(": ", std::strlen("description:"));
      check(text != std::string::npos, "report line without a message");
      message = line.substr(text + 2);
    } else {
      // What no line is at fault for stands as its text alone.
      check(line.rfind("ERROR: ", 0) == 0 || line.rfind("note: ", 0) == 0, "report line without the description's name");
    }
    if (message.rfind("ERROR: ", 0) != 0 || errorSeen) continue;
    errorSeen = true;
    std::string expected = first.message;
    if (!expected.empty() && expected.back() == '\n') expected.pop_back();
    check(message == expected, "the first error of --all-errors is not the default one");
  }
  check(errorSeen == (first.status != gridwright::kOk), "--all-errors and the default disagree on an error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gridwright::CompileExtras extras;
  Result streamed = compile(data, size, {.extras = &extras});
  // The whole-grid reference knows the classic language only; fuzz_dungeon checks the dungeon one.
  if (extras.dungeon) return 0;
  checkResult(streamed);
  Result checked = compile(data, size, {.checkFirst = true});
  check(checked == streamed, "checking first gives another result than writing at once");
  Result reference;
  reference.status = gridwright::reference::compileBuffer(data, size, reference.grid, reference.message, kMaxCells);
  check(streamed == reference, "the row-by-row compiler disagrees with the whole-grid reference");
  checkReport(compile(data, size, {.allErrors = true}), streamed);
  return 0;
}
