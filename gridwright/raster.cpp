// raster.cpp -- segments into raw codes row by row: straights, crossings and the quarters of diagonal pictures
#include "raster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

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

// A diagonal's writes in drawing order: the start cell's clearing, four per step, then the end point.
constexpr uint32_t kStartWrite = 0;
constexpr uint32_t stepWrite(uint32_t k, uint32_t cell) { return 1 + 4 * k + cell; }
constexpr uint32_t endWrite(uint32_t steps) { return 1 + 4 * steps; }

// A straight written over a cell gives a crossing where the cell holds one of two codes, and the straight
// itself everywhere else: so a run of straights is drawn with comparisons, many cells at once.
struct StraightRule {
  uint8_t code;
  uint8_t crossingOver[2];
};

constexpr StraightRule makeStraightRule(uint8_t code) {
  StraightRule rule{code, {0, 0}};
  int found = 0;
  for (int old = 0; old < 20; ++old)
    if (oldColumn(old) >= 0 && kCombined[code][old] == 11 && found < 2) rule.crossingOver[found++] = uint8_t(old);
  return rule;
}

constexpr bool matchesCombination(const StraightRule& rule) {
  for (int old = 0; old < 20; ++old) {
    if (oldColumn(old) < 0) continue;  // a code that a raw row never holds
    bool crossing = old == rule.crossingOver[0] || old == rule.crossingOver[1];
    if (kCombined[rule.code][old] != (crossing ? 11 : rule.code)) return false;
  }
  return true;
}

constexpr StraightRule kHorizontal = makeStraightRule(1);
static_assert(matchesCombination(kHorizontal));

constexpr StraightRule kVertical = makeStraightRule(2);
static_assert(matchesCombination(kVertical));

inline uint8_t drawnOver(const StraightRule& rule, uint8_t old) {
  return old == rule.crossingOver[0] || old == rule.crossingOver[1] ? 11 : rule.code;
}

void drawHorizontal(const Segment& s, uint8_t* row) {
  uint32_t left = std::min(s.lastX, s.nextX), right = std::max(s.lastX, s.nextX);
  for (uint32_t x = left; x <= right; ++x) row[x] = drawnOver(kHorizontal, row[x]);
}

// The cells of one step of a diagonal that lie in the step's first row (half 0) and in its second (half 1),
// in writing order.
struct HalfStep {
  int dx[2];
  uint8_t code[2];
  uint32_t cell[2];  // place among the step's four cells
};

constexpr std::array<std::array<HalfStep, 2>, 4> makeHalfSteps() {
  std::array<std::array<HalfStep, 2>, 4> halves{};
  for (int direction = 0; direction < 4; ++direction) {
    int filled[2] = {0, 0};
    for (uint32_t c = 0; c < 4; ++c) {
      const StepCell& cell = kSteps[direction].cells[c];
      int half = cell.dy == 0 ? 0 : 1;
      HalfStep& h = halves[direction][half];
      h.dx[filled[half]] = cell.dx;
      h.code[filled[half]] = cell.code;
      h.cell[filled[half]] = c;
      ++filled[half];
    }
  }
  return halves;
}

constexpr std::array<std::array<HalfStep, 2>, 4> kHalfSteps = makeHalfSteps();

}  // namespace

std::string Clash::Message() const {
  return formatText("ERROR: invalid surface combination at (%d, %d): new=%u, old=%u\n", int32_t(x), int32_t(y),
                    newCode, oldCode);
}

RowRasteriser::RowRasteriser(const SegmentList& segments, uint32_t gridWidth, uint32_t gridHeight)
    : segments(segments), gridWidth(gridWidth), gridHeight(gridHeight), rowStart(size_t(gridHeight) + 1, 0),
      byTop(segments.size()), endingIn(gridHeight, 0), verticalRow(gridWidth, 0), verticalCount(gridWidth, 0),
      verticalXor(gridWidth, 0), shared(gridWidth, 0) {
  // Counting sort by first row; within a row the segments keep their list order.
  for (const Segment& segment : segments) {
    ++rowStart[segment.Top() + 1];
    ++endingIn[segment.Bottom()];
  }
  for (uint32_t y = 0; y < gridHeight; ++y) rowStart[y + 1] += rowStart[y];
  std::vector<uint32_t> fill(rowStart.begin(), rowStart.end() - 1);
  for (uint32_t i = 0; i < segments.size(); ++i) byTop[fill[segments[i].Top()]++] = i;
}

bool RowRasteriser::DiagonalCrosses(uint32_t y) const {
  assert(y == nextRow && y < gridHeight);
  if (activeDiagonals > 0) return true;
  for (uint32_t i = rowStart[y]; i < rowStart[y + 1]; ++i)
    if (segments[byTop[i]].IsDiagonal()) return true;
  return false;
}

// A diagonal's cells in row y, d rows from its start: the second half of step d - 1 and the first half
// of step d, whose anchor lies in row y; in drawing order.
template <class Visit>
void RowRasteriser::ForDiagonalWrites(const ActiveSegment& active, uint32_t y, Visit visit) const {
  const Segment& s = active.segment;
  int direction = (s.nextX > s.lastX ? 0 : 2) + (s.nextY > s.lastY ? 0 : 1);
  int sx = kSteps[direction].sx;
  uint32_t steps = s.Bottom() - s.Top();
  uint32_t d = y > s.lastY ? y - s.lastY : s.lastY - y;
  if (d == 0) visit(CellWrite{active.index, kStartWrite, s.lastX, 0});
  for (uint32_t k = d > 0 ? d - 1 : d; k <= d && k < steps; ++k) {
    const HalfStep& half = kHalfSteps[direction][k == d ? 0 : 1];
    int anchorX = int(s.lastX) + 2 * sx * int(k);
    for (int i = 0; i < 2; ++i)
      visit(CellWrite{active.index, stepWrite(k, half.cell[i]), uint32_t(anchorX + half.dx[i]), half.code[i]});
  }
  if (d == steps) visit(CellWrite{active.index, endWrite(steps), s.nextX, 1});
}

// Adds the segments whose first row is y to the active ones, keeping list order.
void RowRasteriser::StartSegments(uint32_t y) {
  uint32_t first = rowStart[y], last = rowStart[y + 1];
  if (first == last) return;
  merged.clear();
  auto active_ = active.begin();
  for (uint32_t i = first; i < last; ++i) {
    uint32_t index = byTop[i];
    const Segment& segment = segments[index];
    for (; active_ != active.end() && active_->index < index; ++active_) merged.push_back(*active_);
    merged.push_back({index, segment});
    activeDiagonals += segment.IsDiagonal();
    if (segment.IsVertical()) CountVertical(segment, index, +1);
  }
  merged.insert(merged.end(), active_, active.end());
  active.swap(merged);
  others.clear();
  for (const ActiveSegment& segment : active)
    if (!segment.segment.IsVertical()) others.push_back(segment);
}

// Drops the segments that end in row y.
void RowRasteriser::EndSegments(uint32_t y) {
  if (endingIn[y] == 0) return;
  auto ended = [y](const ActiveSegment& segment) { return segment.segment.Bottom() == y; };
  for (const ActiveSegment& segment : active) {
    if (!ended(segment)) continue;
    activeDiagonals -= segment.segment.IsDiagonal();
    if (segment.segment.IsVertical()) CountVertical(segment.segment, segment.index, -1);
  }
  active.erase(std::remove_if(active.begin(), active.end(), ended), active.end());
  others.erase(std::remove_if(others.begin(), others.end(), ended), others.end());
}

void RowRasteriser::CountVertical(const Segment& segment, uint32_t index, int change) {
  uint32_t x = segment.lastX;
  verticalCount[x] += uint32_t(change);
  verticalXor[x] ^= index;
  verticalRow[x] = verticalCount[x] > 0 ? kVertical.code : 0;
}

// Draws row y (unless row is null) and drops the segments that end in it.
void RowRasteriser::Advance(uint32_t y, uint8_t* row) {
  assert(y == nextRow && y < gridHeight);
  nextRow = y + 1;
  StartSegments(y);
  if (row && activeDiagonals > 0)
    DrawWithDiagonals(y, row);
  else if (row)
    DrawStraights(row);
  EndSegments(y);
}

// Every segment in list order, each cell as it comes.
void RowRasteriser::DrawInOrder(uint32_t y, uint8_t* row) {
  std::memset(row, 0, gridWidth);
  for (const ActiveSegment& segment : active) DrawSegmentRow(segment, y, row);
}

// Straights alone give a cell a code that does not depend on their order (a horizontal and a vertical make a
// crossing whichever comes first), so the verticals come from their kept row and the horizontals go over it.
void RowRasteriser::DrawStraights(uint8_t* row) const {
  std::memcpy(row, verticalRow.data(), gridWidth);
  for (const ActiveSegment& other : others)
    if (other.segment.IsHorizontal()) drawHorizontal(other.segment, row);
}

// A diagonal's write depends on what was drawn before it, so order matters where a diagonal meets a vertical,
// and only there. The row starts from the verticals' kept row and the others are drawn over it in list
// order, except that the diagonals' writes into cells a vertical crosses are put aside; those few cells are
// then drawn again from empty, with every write in list order.
void RowRasteriser::DrawWithDiagonals(uint32_t y, uint8_t* row) {
  std::memcpy(row, verticalRow.data(), gridWidth);
  sharedWrites.clear();
  sharedColumns.clear();
  for (const ActiveSegment& other : others) {
    if (!other.segment.IsDiagonal()) {
      DrawSegmentRow(other, y, row);
      continue;
    }
    ForDiagonalWrites(other, y, [this, row, y](const CellWrite& write) {
      if (verticalRow[write.x] == 0) return Write(row, write.x, y, write.code, write.segment, write.write);
      sharedWrites.push_back(write);
      if (!shared[write.x]) sharedColumns.push_back(write.x);
      shared[write.x] = 1;
    });
  }
  if (!sharedColumns.empty()) RedrawShared(y, row);
}

// Draws the cells where a diagonal meets a vertical again, from empty, with the active segments' writes there
// in list order. The verticals' order is known only where one crosses a column; where two do, the row is
// drawn whole in order.
void RowRasteriser::RedrawShared(uint32_t y, uint8_t* row) {
  bool single = true;
  for (uint32_t x : sharedColumns) {
    shared[x] = 0;
    single = single && verticalCount[x] == 1;
  }
  if (!single) return DrawInOrder(y, row);
  std::sort(sharedColumns.begin(), sharedColumns.end());
  verticalWrites.clear();
  for (uint32_t x : sharedColumns) {
    row[x] = 0;
    verticalWrites.push_back({verticalXor[x], 0, x, kVertical.code});
  }
  auto bySegment = [](const CellWrite& a, const CellWrite& b) { return a.segment < b.segment; };
  std::sort(verticalWrites.begin(), verticalWrites.end(), bySegment);
  auto vertical = verticalWrites.begin();
  auto diagonal = sharedWrites.begin();
  auto writeVerticalsBefore = [&](uint32_t index) {
    for (; vertical != verticalWrites.end() && vertical->segment < index; ++vertical)
      Write(row, vertical->x, y, vertical->code, vertical->segment, vertical->write);
  };
  for (const ActiveSegment& other : others) {
    writeVerticalsBefore(other.index);
    const Segment& s = other.segment;
    if (s.IsHorizontal()) {
      auto column = std::lower_bound(sharedColumns.begin(), sharedColumns.end(), std::min(s.lastX, s.nextX));
      for (; column != sharedColumns.end() && *column <= std::max(s.lastX, s.nextX); ++column)
        Write(row, *column, y, kHorizontal.code, other.index, 0);
    }
    for (; diagonal != sharedWrites.end() && diagonal->segment == other.index; ++diagonal)
      Write(row, diagonal->x, y, diagonal->code, diagonal->segment, diagonal->write);
  }
  writeVerticalsBefore(UINT32_MAX);
}

inline void RowRasteriser::DrawSegmentRow(const ActiveSegment& active, uint32_t y, uint8_t* row) {
  const Segment& s = active.segment;
  if (s.IsVertical()) {
    row[s.lastX] = drawnOver(kVertical, row[s.lastX]);
  } else if (s.IsHorizontal()) {
    drawHorizontal(s, row);
  } else {
    ForDiagonalWrites(active, y, [this, row, y](const CellWrite& write) {
      Write(row, write.x, y, write.code, write.segment, write.write);
    });
  }
}

inline void RowRasteriser::Write(uint8_t* row, uint32_t x, uint32_t y, uint32_t code, uint32_t segment, uint32_t write) {
  assert(x < gridWidth && code < kCombined.size());
  uint8_t result = kCombined[code][row[x]];
  if (result != kClashCode) {
    row[x] = result;
    return;
  }
  Clash found{true, segment, write, x, y, code, row[x]};
  if (found.Precedes(clash)) clash = found;
}

}  // namespace gridwright
