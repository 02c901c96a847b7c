// compile_memory.cpp -- the command's compile path into a buffer or any other output, no file written
#include "compile_memory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compiler.h"
#include "compiler_internal.h"
#include "format.h"

namespace gridwright {
namespace {

void trimLineEnds(std::string& message) {
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
}

// A dungeon's message names its line as gridwright prints it; the line is kept apart here, as for a
// classic description.
void dropLinePrefix(std::string& message, const char* name, uint64_t line) {
  const std::string prefix = formatText("%s:%llu: ", name, static_cast<unsigned long long>(line));
  if (line != 0 && message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
}

// The cells of a grid gathered into one buffer, which can always be taken back.
class CellBuffer final : public GridOutput {
 public:
  explicit CellBuffer(std::vector<uint8_t>& cells) : cells(cells) {}
  bool CanDiscard() const override { return true; }
  bool Begin(uint32_t gridWidth, uint32_t height) override {
    width = gridWidth;
    cells.clear();
    cells.reserve(size_t(width) * height);
    return true;
  }
  bool Rows(uint32_t, uint32_t count, const uint8_t* codes) override {
    cells.insert(cells.end(), codes, codes + size_t(count) * width);
    return true;
  }
  bool End() override { return true; }
  void Discard() override { cells.clear(); }
  std::string WriteError() const override { return std::string(); }

 private:
  std::vector<uint8_t>& cells;
  uint32_t width = 0;
};

// Keeps the size that the output was offered on its way through.
class SizeSeen final : public GridOutput {
 public:
  SizeSeen(GridOutput& output, CompiledGrid& grid) : output(output), grid(grid) {}
  bool Accept(uint32_t width, uint32_t height, std::string& message) override {
    grid.width = width;
    grid.height = height;
    return output.Accept(width, height, message);
  }
  bool CanDiscard() const override { return output.CanDiscard(); }
  bool Begin(uint32_t width, uint32_t height) override { return output.Begin(width, height); }
  bool Rows(uint32_t first, uint32_t count, const uint8_t* codes) override { return output.Rows(first, count, codes); }
  bool End() override { return output.End(); }
  void Discard() override { output.Discard(); }
  std::string WriteError() const override { return output.WriteError(); }
  bool Stopped() const override { return output.Stopped(); }
  void Coded(uint32_t rows, uint32_t height) override { output.Coded(rows, height); }

 private:
  GridOutput& output;
  CompiledGrid& grid;
};

// The report's lines, each without its line end.
std::vector<std::string> reportLines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    trimLineEnds(line);
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace

CompiledGrid compileInto(std::FILE* input, const char* name, GridOutput& output, Findings findings) {
  CompiledGrid grid;
  SizeSeen seen(output, grid);
  Options options;
  options.allErrors = findings == Findings::kWithWarnings;
  CompileExtras extras;
  options.extras = &extras;
  grid.status = compileGrid(input, seen, name, grid.message, grid.line, options);
  grid.dungeon = extras.dungeon;
  if (grid.status == kOk) grid.objects = std::move(extras.objects);
  if (options.allErrors) {
    // A compile that reports every finding has no hints of its own: its report is the message, and the
    // warnings up to the first error's line are the notes that may explain it.
    if (grid.status == kOk) grid.warnings = reportLines(grid.message), grid.message.clear();
    grid.hints = std::move(extras.earlierNotes);
    trimLineEnds(grid.hints);
    return grid;
  }
  grid.hints = std::move(extras.hints);
  // A dungeon's first error comes with its notes on the lines after it.
  if (const size_t lineEnd = grid.message.find('\n'); lineEnd != std::string::npos && lineEnd + 1 < grid.message.size()) {
    grid.hints = grid.message.substr(lineEnd + 1) + grid.hints;
    grid.message.resize(lineEnd);
  }
  trimLineEnds(grid.message);
  trimLineEnds(grid.hints);
  dropLinePrefix(grid.message, name, grid.line);
  return grid;
}

CompiledGrid compileInMemory(const void* description, size_t size, const char* name) {
  // fmemopen refuses an empty buffer; an empty description reads the same from /dev/null.
  std::FILE* input = size ? fmemopen(const_cast<void*>(description), size, "r") : std::fopen("/dev/null", "r");
  if (!input) {
    CompiledGrid grid;
    grid.status = kReadError;
    grid.message = formatText("ERROR: cannot read input file %s: %s", name, std::strerror(errno));
    return grid;
  }
  std::vector<uint8_t> cells;
  CellBuffer buffer(cells);
  CompiledGrid grid = compileInto(input, name, buffer, Findings::kWithWarnings);
  if (grid.status != kOk && std::fseek(input, 0, SEEK_SET) == 0) grid = compileInto(input, name, buffer);
  std::fclose(input);
  if (grid.status == kOk)
    grid.cells = std::move(cells);
  else
    grid.width = grid.height = 0;
  return grid;
}

}  // namespace gridwright
