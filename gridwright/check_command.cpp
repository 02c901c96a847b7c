// check_command.cpp -- the compile into cells kept in memory (unless the check would not take them), then
// the play check on the grid and the description's lines
#include "check_command.h"

#include <vector>

#include "compiler_internal.h"

namespace gridwright {
namespace {

// The compiled rows kept in memory, or passed over for a grid larger than the check takes.
class CheckedCells final : public GridOutput {
 public:
  CheckedCells(std::vector<uint8_t>& cells, uint64_t maxCells) : cells(cells), maxCells(maxCells) {}
  bool CanDiscard() const override { return true; }
  bool Begin(uint32_t gridWidth, uint32_t gridHeight) override {
    width = gridWidth;
    height = gridHeight;
    keep = uint64_t(width) * height <= maxCells;
    cells.clear();
    if (keep) cells.reserve(size_t(width) * height);
    return true;
  }
  bool Rows(uint32_t, uint32_t count, const uint8_t* codes) override {
    if (keep) cells.insert(cells.end(), codes, codes + size_t(count) * width);
    return true;
  }
  bool End() override { return true; }
  void Discard() override { cells.clear(); }
  std::string WriteError() const override { return std::string(); }

  uint32_t width = 0;
  uint32_t height = 0;

 private:
  std::vector<uint8_t>& cells;
  uint64_t maxCells;
  bool keep = false;
};

}  // namespace

CheckOutcome checkDescription(std::FILE* input, const char* name, bool allErrors, const dungeon::PlayLimits& limits) {
  CheckOutcome outcome;
  std::vector<uint8_t> cells;
  CheckedCells output(cells, limits.maxCells);
  Options options;
  options.allErrors = allErrors;
  CompileExtras extras;
  extras.wantLines = true;
  options.extras = &extras;
  std::string message;
  uint64_t errorLine = 0;
  const Status status = compileGrid(input, output, name, message, errorLine, options);
  outcome.status = status;
  outcome.report = message;
  if (status != kOk) return outcome;
  if (!extras.dungeon) {
    outcome.summary = "not a dungeon: a classic map has nothing to win\n";
    return outcome;
  }
  dungeon::PlayInput play;
  play.width = output.width;
  play.height = output.height;
  play.cells = cells.empty() ? nullptr : cells.data();
  play.objects = std::move(extras.objects);
  play.lines = std::move(extras.objectLines);
  play.anchors = std::move(extras.anchors);
  const dungeon::PlayCheck check = dungeon::CheckPlay(play, limits);
  outcome.report += dungeon::PlayReport(name, check);
  outcome.summary = dungeon::PlaySummary(check) + "\n";
  outcome.status = dungeon::PlayStatus(check.verdict);
  return outcome;
}

}  // namespace gridwright
