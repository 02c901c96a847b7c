// gridwright_reference.cpp -- whole-grid drawing and an in-place fix-up pass, one cell at a time
#include "gridwright_reference.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "format.h"
#include "reader.h"

namespace gridwright::reference {
namespace {

struct Grid {
  uint32_t gridWidth = 0;
  uint32_t gridHeight = 0;
  std::vector<uint8_t> cells;

  uint8_t& cellAt(uint32_t x, uint32_t y) {
    assert(x < gridWidth && y < gridHeight);
    return cells[size_t(y) * gridWidth + x];
  }
  uint8_t cellOrEmpty(int64_t x, int64_t y) {
    return x < 0 || y < 0 || x >= gridWidth || y >= gridHeight ? 0 : cellAt(uint32_t(x), uint32_t(y));
  }
};

// The combination rules: what a cell holding old becomes when newCode is written, or -1 for an error.
int combine(unsigned newCode, unsigned old) {
  if (newCode == 0) return 0;
  if (newCode >= 12) return old == 0 ? int(newCode) : -1;
  if (old == 0 || old >= 12 || old == newCode) return int(newCode);
  return 11;
}

struct StepCell {
  int dx, dy, code;
};

// The four cells of a diagonal step, by direction: right and down, right and up, left and down, left and up.
const StepCell kStepCells[4][4] = {
    {{0, 0, 14}, {1, 0, 15}, {0, 1, 18}, {1, 1, 19}},
    {{0, 0, 16}, {0, -1, 12}, {1, 0, 17}, {1, -1, 13}},
    {{0, 0, 13}, {0, 1, 17}, {-1, 0, 12}, {-1, 1, 16}},
    {{0, 0, 19}, {-1, 0, 18}, {0, -1, 15}, {-1, -1, 14}},
};

class Drawing {
 public:
  explicit Drawing(Grid& grid) : grid(grid) {}

  // Draws the segment; false after a combination error, whose message is then set.
  bool Draw(const Segment& s) {
    uint32_t lastX = s.lastX, lastY = s.lastY, nextX = s.nextX, nextY = s.nextY;
    if (nextX == lastX) {
      for (uint32_t y = std::min(lastY, nextY); y <= std::max(lastY, nextY); ++y) Set(nextX, y, 2);
      return true;
    }
    if (nextY == lastY) {
      for (uint32_t x = std::min(lastX, nextX); x <= std::max(lastX, nextX); ++x) Set(x, nextY, 1);
      return true;
    }
    int sx = nextX > lastX ? 1 : -1, sy = nextY > lastY ? 1 : -1;
    const StepCell* cells = kStepCells[(sx > 0 ? 0 : 2) + (sy > 0 ? 0 : 1)];
    Set(lastX, lastY, 0);
    for (int64_t y = lastY; y != int64_t(nextY); y += sy) {
      int64_t x = (y - lastY) * 2 * sx / sy + lastX;
      for (int c = 0; c < 4; ++c)
        if (!Set(uint32_t(x + cells[c].dx), uint32_t(y + cells[c].dy), unsigned(cells[c].code))) return false;
    }
    return Set(nextX, nextY, 1);
  }

  std::string message;

 private:
  bool Set(uint32_t x, uint32_t y, unsigned code) {
    uint8_t& cell = grid.cellAt(x, y);
    int result = combine(code, cell);
    if (result < 0) {
      message = formatText("ERROR: invalid surface combination at (%d, %d): new=%u, old=%u\n", int32_t(x),
                           int32_t(y), code, unsigned(cell));
      return false;
    }
    cell = uint8_t(result);
    return true;
  }

  Grid& grid;
};

// What a code becomes when its left, right, upper or lower neighbour is closed; -1: no entry.
const int kFixRules[24][4] = {
    {-1, -1, -1, -1}, {21, 20, -1, -1}, {-1, -1, 23, 22}, {22, -1, 20, -1}, {23, -1, -1, 20},
    {-1, 22, 21, -1}, {-1, 23, -1, 21}, {5, 3, 1, -1},    {6, 4, -1, 1},    {2, -1, 4, 3},
    {-1, 2, 6, 5},    {10, 9, 8, 7},    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
    {0, -1, -1, -1},  {-1, 0, -1, -1},  {-1, -1, 0, -1},  {-1, -1, -1, 0},
};

bool closedBeside(uint8_t code) {
  return code == 0 || code == 2 || code == 12 || code == 15 || code == 17 || code == 18;
}
bool closedAboveOrBelow(uint8_t code) { return code == 0 || code == 1; }

void fixCell(Grid& grid, uint32_t x, uint32_t y) {
  int a = grid.cellAt(x, y);
  if (a == 0 || (a >= 12 && a <= 19)) return;
  const bool closed[4] = {closedBeside(grid.cellOrEmpty(int64_t(x) - 1, y)),
                          closedBeside(grid.cellOrEmpty(int64_t(x) + 1, y)),
                          closedAboveOrBelow(grid.cellOrEmpty(x, int64_t(y) - 1)),
                          closedAboveOrBelow(grid.cellOrEmpty(x, int64_t(y) + 1))};
  for (int side = 0; side < 4; ++side)
    if (closed[side] && kFixRules[a][side] >= 0) a = kFixRules[a][side];
  grid.cellAt(x, y) = uint8_t(a);
}

Status compileGrid(const Description& description, std::string& gridFile, std::string& message) {
  Grid grid{description.gridWidth, description.gridHeight,
            std::vector<uint8_t>(size_t(description.gridWidth) * description.gridHeight, 0)};
  Drawing drawing(grid);
  for (const Segment& segment : description.segments) {
    if (!drawing.Draw(segment)) {
      message = drawing.message;
      return kCombinationError;
    }
  }
  if (description.stopStatus != kOk) {
    message = description.stopMessage;
    return description.stopStatus;
  }
  for (uint32_t y = 0; y < grid.gridHeight; ++y)
    for (uint32_t x = 0; x < grid.gridWidth; ++x) fixCell(grid, x, y);
  uint32_t w = grid.gridWidth, h = grid.gridHeight;
  gridFile = {char(w & 0xFF), char((w >> 8) & 0xFF), char(h & 0xFF), char((h >> 8) & 0xFF)};
  gridFile.append(grid.cells.begin(), grid.cells.end());
  return kOk;
}

}  // namespace

Status compileBuffer(const void* description, size_t size, std::string& gridFile, std::string& message,
                     uint64_t maxCells) {
  gridFile.clear();
  std::FILE* input = fmemopen(const_cast<void*>(description), size, "r");
  if (!input) {
    message = formatText("ERROR: cannot open memory streams: %s\n", std::strerror(errno));
    return kReadError;
  }
  Description read;
  Status status = readDescription(input, "description", maxCells, read, message);
  std::fclose(input);
  return status == kOk ? compileGrid(read, gridFile, message) : status;
}

}  // namespace gridwright::reference
