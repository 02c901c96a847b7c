// raster.cpp -- segments into raw codes row by row: straights, crossings and the quarters of diagonal pictures
#include "raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "diagonal_steps.h"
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

constexpr bool isQuarter(int code) { return code >= 12 && code <= 19; }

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

IndexSet::IndexSet(size_t bound) {
  do {
    bound = (bound + 63) / 64;
    levels.emplace_back(std::max<size_t>(bound, 1), 0);
  } while (bound > 1);
}

void IndexSet::Insert(uint32_t index) {
  for (std::vector<uint64_t>& level : levels) {
    uint64_t& word = level[index >> 6];
    bool wasEmpty = word == 0;
    word |= uint64_t(1) << (index & 63);
    if (!wasEmpty) return;
    index >>= 6;
  }
}

void IndexSet::Erase(uint32_t index) {
  for (std::vector<uint64_t>& level : levels) {
    uint64_t& word = level[index >> 6];
    word &= ~(uint64_t(1) << (index & 63));
    if (word != 0) return;
    index >>= 6;
  }
}

uint32_t IndexSet::Next(uint32_t index) const {
  uint64_t at = index;
  size_t level = 0;
  // Up until a word holds a member at or after the position, then down along the lowest members.
  for (;; ++level) {
    if (level == levels.size() || (at >> 6) >= levels[level].size()) return kNone;
    uint64_t bits = levels[level][at >> 6] & (~uint64_t(0) << (at & 63));
    if (bits != 0) {
      at = (at & ~uint64_t(63)) | uint64_t(std::countr_zero(bits));
      break;
    }
    at = (at >> 6) + 1;
  }
  while (level-- > 0) at = (at << 6) | uint64_t(std::countr_zero(levels[level][at]));
  return uint32_t(at);
}

RowRasteriser::RowRasteriser(const SegmentList& segments, uint32_t gridWidth, uint32_t gridHeight)
    : segments(segments), gridWidth(gridWidth), gridHeight(gridHeight), rowStart(size_t(gridHeight) + 1, 0),
      byTop(segments.size()), verticalEnd(size_t(gridHeight) + 1, 0), columnStart(size_t(gridWidth) + 1, 0),
      placeOf(segments.size(), 0), activeVerticals(0), verticalRow(gridWidth, 0), verticalCount(gridWidth, 0),
      shared(gridWidth, 0) {
  // Counting sorts: every segment by first row, the verticals by last row and by column; each keeps list
  // order among equals.
  for (const Segment& segment : segments) {
    ++rowStart[segment.Top() + 1];
    if (!segment.IsVertical()) continue;
    ++verticalEnd[segment.Bottom() + 1];
    ++columnStart[segment.lastX + 1];
  }
  for (uint32_t y = 0; y < gridHeight; ++y) {
    rowStart[y + 1] += rowStart[y];
    verticalEnd[y + 1] += verticalEnd[y];
  }
  for (uint32_t x = 0; x < gridWidth; ++x) columnStart[x + 1] += columnStart[x];
  const uint32_t verticals = columnStart[gridWidth];
  verticalsByBottom.resize(verticals);
  byColumn.resize(verticals);
  activeVerticals = IndexSet(verticals);
  std::vector<uint32_t> topFill(rowStart.begin(), rowStart.end() - 1);
  std::vector<uint32_t> bottomFill(verticalEnd.begin(), verticalEnd.end() - 1);
  std::vector<uint32_t> columnFill(columnStart.begin(), columnStart.end() - 1);
  for (uint32_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    byTop[topFill[segment.Top()]++] = i;
    if (!segment.IsVertical()) continue;
    verticalsByBottom[bottomFill[segment.Bottom()]++] = i;
    placeOf[i] = columnFill[segment.lastX]++;
    byColumn[placeOf[i]] = i;
  }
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

// Adds the segments whose first row is y to the active ones: the verticals to their columns, the others
// merged into their list in list order. The merge costs as much as drawing the others in that row.
void RowRasteriser::StartSegments(uint32_t y) {
  uint32_t first = rowStart[y], last = rowStart[y + 1];
  bool othersStart = false;
  for (uint32_t i = first; i < last; ++i) {
    const Segment& segment = segments[byTop[i]];
    if (segment.IsVertical()) {
      CountVertical(byTop[i], +1);
    } else {
      othersStart = true;
      activeDiagonals += segment.IsDiagonal();
    }
  }
  if (!othersStart) return;
  merged.clear();
  auto other = others.begin();
  for (uint32_t i = first; i < last; ++i) {
    uint32_t index = byTop[i];
    if (segments[index].IsVertical()) continue;
    for (; other != others.end() && other->index < index; ++other) merged.push_back(*other);
    merged.push_back({index, segments[index]});
  }
  merged.insert(merged.end(), other, others.end());
  activeListWork += merged.size();
  others.swap(merged);
}

// Drops the segments that end in row y.
void RowRasteriser::EndSegments(uint32_t y) {
  for (uint32_t i = verticalEnd[y]; i < verticalEnd[y + 1]; ++i) CountVertical(verticalsByBottom[i], -1);
  if (others.empty()) return;
  activeListWork += others.size();
  auto ended = [this, y](const ActiveSegment& other) {
    if (other.segment.Bottom() != y) return false;
    activeDiagonals -= other.segment.IsDiagonal();
    return true;
  };
  others.erase(std::remove_if(others.begin(), others.end(), ended), others.end());
}

void RowRasteriser::CountVertical(uint32_t index, int change) {
  uint32_t x = segments[index].lastX;
  verticalCount[x] += uint32_t(change);
  verticalRow[x] = verticalCount[x] > 0 ? kVertical.code : 0;
  if (change > 0)
    activeVerticals.Insert(placeOf[index]);
  else
    activeVerticals.Erase(placeOf[index]);
  ++activeListWork;
}

// The first vertical crossing the current row in column x that comes after the segment `after` (or anywhere,
// fromFirst) and before the segment `before` in the list, or IndexSet::kNone.
uint32_t RowRasteriser::VerticalBetween(uint32_t x, bool fromFirst, uint32_t after, uint32_t before) const {
  auto columnEnd = byColumn.begin() + columnStart[x + 1];
  auto from = byColumn.begin() + columnStart[x];
  if (!fromFirst) from = std::upper_bound(from, columnEnd, after);
  uint32_t place = activeVerticals.Next(uint32_t(from - byColumn.begin()));
  return place < columnStart[x + 1] && byColumn[place] < before ? byColumn[place] : IndexSet::kNone;
}

// Draws row y (unless row is null) and drops the segments that end in it.
void RowRasteriser::Advance(uint32_t y, uint8_t* row) {
  assert(y == nextRow && y < gridHeight);
  nextRow = y + 1;
  StartSegments(y);
  if (row) activeListWork += others.size();
  if (row && activeDiagonals > 0)
    DrawWithDiagonals(y, row);
  else if (row)
    DrawStraights(row);
  EndSegments(y);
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
      if (keepEvery) FindCut(other, y, row);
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

// Draws the cells where a diagonal meets a vertical again, from empty, with every write there in list order.
// The others' writes are gathered by column in list order; where the verticals come among them is asked of
// the column's active verticals, once before each write and once after the last: a vertical written twice
// in a row over the same cell gives what writing it once gives.
void RowRasteriser::RedrawShared(uint32_t y, uint8_t* row) {
  std::sort(sharedColumns.begin(), sharedColumns.end());
  cellWrites.clear();
  auto diagonal = sharedWrites.begin();
  for (const ActiveSegment& other : others) {
    const Segment& s = other.segment;
    if (s.IsHorizontal()) {
      auto column = std::lower_bound(sharedColumns.begin(), sharedColumns.end(), std::min(s.lastX, s.nextX));
      for (; column != sharedColumns.end() && *column <= std::max(s.lastX, s.nextX); ++column)
        cellWrites.push_back({other.index, 0, *column, kHorizontal.code});
    }
    for (; diagonal != sharedWrites.end() && diagonal->segment == other.index; ++diagonal)
      cellWrites.push_back(*diagonal);
  }
  std::stable_sort(cellWrites.begin(), cellWrites.end(),
                   [](const CellWrite& a, const CellWrite& b) { return a.x < b.x; });
  for (auto write = cellWrites.begin(); write != cellWrites.end();) {
    uint32_t x = write->x;
    shared[x] = 0;
    row[x] = 0;
    bool fromFirst = true;
    uint32_t after = 0;
    for (; write != cellWrites.end() && write->x == x; ++write) {
      DrawVertical(row, x, y, VerticalBetween(x, fromFirst, after, write->segment));
      if (keepEvery && isQuarter(row[x]) && segments[write->segment].IsHorizontal()) KeepCut(write->segment, x, y);
      Write(row, x, y, write->code, write->segment, write->write);
      fromFirst = false;
      after = write->segment;
    }
    DrawVertical(row, x, y, VerticalBetween(x, false, after, IndexSet::kNone));
  }
}

// Draws the vertical segment (none for IndexSet::kNone) into cell x of row y.
void RowRasteriser::DrawVertical(uint8_t* row, uint32_t x, uint32_t y, uint32_t vertical) {
  if (vertical == IndexSet::kNone) return;
  if (keepEvery && isQuarter(row[x])) KeepCut(vertical, x, y);
  row[x] = drawnOver(kVertical, row[x]);
}

// Keeps the first cell of row y where the horizontal, about to be drawn, replaces a quarter.
void RowRasteriser::FindCut(const ActiveSegment& horizontal, uint32_t y, const uint8_t* row) {
  const Segment& s = horizontal.segment;
  for (uint32_t x = std::min(s.lastX, s.nextX); x <= std::max(s.lastX, s.nextX); ++x) {
    if (!isQuarter(row[x])) continue;
    KeepCut(horizontal.index, x, y);
    return;
  }
}

void RowRasteriser::KeepCut(uint32_t segment, uint32_t x, uint32_t y) {
  cutsFound.Add(segment, Cut{segment, x, y}, [](const Cut& found, const Cut& kept) {
    return found.y == kept.y && found.x < kept.x;
  });
}

void RowRasteriser::KeepEveryFinding(size_t clashLimit, size_t cutLimit) {
  keepEvery = true;
  clashesFound.Limit(clashLimit, segments.size());
  cutsFound.Limit(cutLimit, segments.size());
}

std::vector<Clash> RowRasteriser::SegmentClashes() const { return clashesFound.Kept(); }
std::vector<Cut> RowRasteriser::Cuts() const { return cutsFound.Kept(); }

template <class Finding>
void RowRasteriser::FirstFindings<Finding>::Limit(size_t most, size_t segments) {
  limit = most;
  seen.assign(segments, false);
}

// Once limit segments are kept, a segment after all of them is only counted; one before them takes the
// place of the last. A segment left out never comes back: those kept only move towards the list's start.
template <class Finding>
template <class Better>
void RowRasteriser::FirstFindings<Finding>::Add(uint32_t segment, const Finding& found, Better better) {
  if (!seen[segment]) {
    seen[segment] = true;
    ++count;
  } else if (auto it = kept.find(segment); it != kept.end()) {
    if (better(found, it->second)) it->second = found;
    return;
  } else {
    return;
  }
  if (kept.size() >= limit) {
    if (limit == 0 || segment > std::prev(kept.end())->first) return;
    kept.erase(std::prev(kept.end()));
  }
  kept.emplace(segment, found);
}

template <class Finding>
std::vector<Finding> RowRasteriser::FirstFindings<Finding>::Kept() const {
  std::vector<Finding> list;
  for (const auto& entry : kept) list.push_back(entry.second);
  return list;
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
  if (keepEvery) clashesFound.Add(segment, found, [](const Clash& a, const Clash& b) { return a.Precedes(b); });
}

}  // namespace gridwright
