// raster.cpp -- segments into raw codes: straights, crossings and the quarters of diagonal pictures
#include "raster.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "format.h"

namespace gridwright {
namespace {

constexpr int kTakeNew = -1;  // the cell takes the new code
constexpr int kClash = -2;    // the combination is an error

// What a cell becomes when a code is written over it. Rows: the new code; columns: the old one.
constexpr int kCombination[4][5] = {
    //          old:     0         1       2       11      12 to 19
    /* new 0        */ {0,        0,      0,      0,      0},
    /* new 1        */ {1,        1,      11,     11,     1},
    /* new 2        */ {2,        11,     2,      11,     2},
    /* new 12 to 19 */ {kTakeNew, kClash, kClash, kClash, kClash},
};

constexpr int newColumn(int code) { return code <= 2 ? code : 3; }

// Column of an old code in kCombination, or -1 for codes that a raw grid never holds.
constexpr int oldColumn(int code) {
  if (code <= 2) return code;
  if (code == 11) return 3;
  if (code >= 12 && code <= 19) return 4;
  return -1;
}

constexpr uint8_t kClashCode = 0xFF;

// kCombination spread out to every pair of codes, so that drawing is one lookup per cell.
using CombinedTable = std::array<std::array<uint8_t, 256>, 20>;

constexpr CombinedTable makeCombined() {
  CombinedTable table{};
  for (int code = 0; code < 20; ++code) {
    for (int old = 0; old < 256; ++old) {
      int entry = oldColumn(old) < 0 ? kClash : kCombination[newColumn(code)][oldColumn(old)];
      table[code][old] = entry == kClash ? kClashCode : uint8_t(entry == kTakeNew ? code : entry);
    }
  }
  return table;
}

constexpr CombinedTable kCombined = makeCombined();

// One cell of a diagonal step: its offset from the step's anchor and the quarter written there.
struct StepCell {
  int dx;
  int dy;
  uint8_t code;
};

// The four cells of one step in their writing order, for each direction of a diagonal.
struct StepDirection {
  int sx;
  int sy;
  StepCell cells[4];
};

constexpr StepDirection kSteps[4] = {
    {+1, +1, {{0, 0, 14}, {+1, 0, 15}, {0, +1, 18}, {+1, +1, 19}}},  // right and down: falling
    {+1, -1, {{0, 0, 16}, {0, -1, 12}, {+1, 0, 17}, {+1, -1, 13}}},  // right and up: rising
    {-1, +1, {{0, 0, 13}, {0, +1, 17}, {-1, 0, 12}, {-1, +1, 16}}},  // left and down: rising
    {-1, -1, {{0, 0, 19}, {-1, 0, 18}, {0, -1, 15}, {-1, -1, 14}}},  // left and up: falling
};

// Vertical runs waiting to be drawn at most, and the height of the bands of rows they are drawn in.
constexpr size_t kMaxPending = size_t(1) << 16;
constexpr uint32_t kBandRows = 8;

// Straights never clash, so a run of them is one table lookup per cell.
void drawStraight(uint8_t* cell, uint32_t count, size_t stride, uint32_t code) {
  const std::array<uint8_t, 256>& combine = kCombined[code];
  for (uint32_t i = 0; i < count; ++i, cell += stride) {
    assert(combine[*cell] != kClashCode);
    *cell = combine[*cell];
  }
}

Status drawDiagonal(Grid& grid, uint32_t lastX, uint32_t lastY, uint32_t nextX, uint32_t nextY,
                    std::string& message) {
  const StepDirection& step = kSteps[(nextX > lastX ? 0 : 2) + (nextY > lastY ? 0 : 1)];
  int64_t n = std::llabs(int64_t(nextY) - int64_t(lastY));
  setCell(grid, lastX, lastY, 0, message);
  for (int64_t k = 0; k < n; ++k) {
    int64_t x = int64_t(lastX) + 2 * step.sx * k;
    int64_t y = int64_t(lastY) + step.sy * k;
    for (const StepCell& c : step.cells) {
      Status status = setCell(grid, uint32_t(x + c.dx), uint32_t(y + c.dy), c.code, message);
      if (status != kOk) return status;
    }
  }
  return setCell(grid, nextX, nextY, 1, message);
}

}  // namespace

Status setCell(Grid& grid, uint32_t x, uint32_t y, uint32_t code, std::string& message) {
  assert(code < kCombined.size());
  uint8_t& cell = grid.cellAt(x, y);
  uint8_t result = kCombined[code][cell];
  if (result == kClashCode) {
    message = formatText("ERROR: invalid surface combination at (%d, %d): new=%u, old=%u\n", int32_t(x),
                         int32_t(y), code, unsigned(cell));
    return kCombinationError;
  }
  cell = result;
  return kOk;
}

Status Rasteriser::drawSegment(uint32_t lastX, uint32_t lastY, uint32_t nextX, uint32_t nextY,
                               std::string& message) {
  assert(grid.Contains(lastX, lastY) && grid.Contains(nextX, nextY));
  if (nextX == lastX && nextY == lastY) return kOk;
  if (nextX == lastX) {
    drawVertical({nextX, std::min(lastY, nextY), std::max(lastY, nextY)});
    return kOk;
  }
  if (nextY == lastY) {
    uint32_t left = std::min(lastX, nextX);
    drawStraight(&grid.cellAt(left, nextY), std::max(lastX, nextX) - left + 1, 1, 1);
    return kOk;
  }
  int32_t dx = int32_t(nextX - lastX);
  int32_t dy = int32_t(nextY - lastY);
  if (std::abs(int64_t(dx)) != 2 * std::abs(int64_t(dy))) {
    message = formatText("ERROR: wrong line direction from (%d, %d) to (%d, %d)\n", int32_t(lastX),
                         int32_t(lastY), int32_t(nextX), int32_t(nextY));
    return kDirectionError;
  }
  drawPendingVerticals();
  return drawDiagonal(grid, lastX, lastY, nextX, nextY, message);
}

void Rasteriser::Finish() { drawPendingVerticals(); }

void Rasteriser::drawVertical(const VerticalRun& run) {
  if (!batchVerticals) {
    drawStraight(&grid.cellAt(run.x, run.top), run.bottom - run.top + 1, grid.gridWidth, 2);
    return;
  }
  pending.push_back(run);
  if (pending.size() >= kMaxPending) drawPendingVerticals();
}

// Sweeps the bands of rows from the top; each run is drawn in the bands it crosses, so the work is the
// number of cells plus, per run, the number of bands it spans.
void Rasteriser::drawPendingVerticals() {
  std::sort(pending.begin(), pending.end(),
            [](const VerticalRun& a, const VerticalRun& b) { return a.top < b.top; });
  active.clear();
  size_t next = 0;
  uint32_t bandTop = 0;
  while (next < pending.size() || !active.empty()) {
    if (active.empty()) bandTop = std::max(bandTop, pending[next].top);
    uint32_t bandEnd = bandTop + kBandRows;  // rows end at 65535, so this cannot overflow
    while (next < pending.size() && pending[next].top < bandEnd) active.push_back(pending[next++]);
    for (size_t i = 0; i < active.size();) {
      VerticalRun& run = active[i];
      uint32_t from = std::max(run.top, bandTop);
      uint32_t to = std::min(run.bottom, bandEnd - 1);
      drawStraight(&grid.cellAt(run.x, from), to - from + 1, grid.gridWidth, 2);
      if (run.bottom < bandEnd) {
        run = active.back();
        active.pop_back();
      } else {
        ++i;
      }
    }
    bandTop = bandEnd;
  }
  pending.clear();
}

}  // namespace gridwright
