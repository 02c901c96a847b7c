// fixup.cpp -- the fix-up pass: each side that faces a closed neighbour is taken away from the piece
#include "fixup.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace gridwright {
namespace {

constexpr int kKeep = -1;  // the code has no entry in this column and stays as it is

// What a code becomes when its left, right, upper or lower neighbour is closed.
struct FixRule {
  int code;
  int leftClosed;
  int rightClosed;
  int upClosed;
  int downClosed;
};

constexpr FixRule kFixRules[] = {
    // a   left closed  right closed  upper closed  lower closed
    {1,   21,          20,           kKeep,        kKeep},
    {2,   kKeep,       kKeep,        23,           22},
    {3,   22,          kKeep,        20,           kKeep},
    {4,   23,          kKeep,        kKeep,        20},
    {5,   kKeep,       22,           21,           kKeep},
    {6,   kKeep,       23,           kKeep,        21},
    {7,   5,           3,            1,            kKeep},
    {8,   6,           4,            kKeep,        1},
    {9,   2,           kKeep,        4,            3},
    {10,  kKeep,       2,            6,            5},
    {11,  10,          9,            8,            7},
    {20,  0,           kKeep,        kKeep,        kKeep},
    {21,  kKeep,       0,            kKeep,        kKeep},
    {22,  kKeep,       kKeep,        0,            kKeep},
    {23,  kKeep,       kKeep,        kKeep,        0},
};

// Neighbour codes that count as closed towards a cell beside them and towards a cell above or below.
constexpr uint8_t kClosedLeftRight[] = {0, 2, 12, 15, 17, 18};
constexpr uint8_t kClosedAboveBelow[] = {0, 1};

enum SideBit { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

template <size_t N>
constexpr std::array<uint8_t, 256> closedLookup(const uint8_t (&codes)[N]) {
  std::array<uint8_t, 256> lookup{};
  for (uint8_t code : codes) lookup[code] = 1;
  return lookup;
}

constexpr std::array<uint8_t, 256> kIsClosedLeftRight = closedLookup(kClosedLeftRight);
constexpr std::array<uint8_t, 256> kIsClosedAboveBelow = closedLookup(kClosedAboveBelow);

constexpr int applyRule(int a, int FixRule::*column) {
  for (const FixRule& rule : kFixRules)
    if (rule.code == a) return rule.*column == kKeep ? a : rule.*column;
  return a;
}

// The rules applied in their order (left, right, upper, lower) for every code and set of closed sides.
using FixTable = std::array<std::array<uint8_t, 16>, 256>;

constexpr FixTable makeFixTable() {
  FixTable table{};
  for (int a = 0; a < 256; ++a) {
    for (int closed = 0; closed < 16; ++closed) {
      int code = a;
      bool fixable = a != 0 && !(a >= 12 && a <= 19) && a < 24;
      if (fixable && (closed & kLeft)) code = applyRule(code, &FixRule::leftClosed);
      if (fixable && (closed & kRight)) code = applyRule(code, &FixRule::rightClosed);
      if (fixable && (closed & kUp)) code = applyRule(code, &FixRule::upClosed);
      if (fixable && (closed & kDown)) code = applyRule(code, &FixRule::downClosed);
      table[a][closed] = uint8_t(code);
    }
  }
  return table;
}

constexpr FixTable kFixed = makeFixTable();

// Codes that the pass may change: the straights and crossings of a raw grid.
constexpr std::array<uint8_t, 256> kNeedsFix = closedLookup({1, 2, 11});

// Code of a cell holding a, given its four neighbours (0 for a neighbour outside the grid).
uint8_t fixedCode(uint8_t a, uint8_t left, uint8_t right, uint8_t up, uint8_t down) {
  unsigned closed = kIsClosedLeftRight[left] * kLeft | kIsClosedLeftRight[right] * kRight |
                    kIsClosedAboveBelow[up] * kUp | kIsClosedAboveBelow[down] * kDown;
  return kFixed[a][closed];
}

uint64_t loadWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Index in memory of the byte that lies at bit shift of a word loaded with loadWord.
constexpr uint32_t byteAt(unsigned shift) {
  return std::endian::native == std::endian::little ? shift / 8 : 7 - shift / 8;
}

// Fixes one row from left to right; above and below are the neighbouring rows (all zeros beyond the grid).
// Only the cells that are not empty are visited, so the left neighbour of a visited cell is either the
// last one visited, whose fixed code is kept at hand, or an empty cell.
class RowFixer {
 public:
  RowFixer(uint8_t* row, const uint8_t* above, const uint8_t* below, uint32_t width)
      : row(row), above(above), below(below), width(width) {}

  // Fixes the cell at x in place. Cells come from left to right, and none that is not empty is skipped.
  void fixCell(uint32_t x) {
    uint8_t a = row[x];
    if (kNeedsFix[a]) {
      uint8_t left = afterLast == x ? lastCode : 0;
      uint8_t right = x + 1 < width ? row[x + 1] : 0;
      a = fixedCode(a, left, right, above[x], below[x]);
      row[x] = a;
    }
    afterLast = x + 1;
    lastCode = a;
  }

 private:
  uint8_t* row;
  const uint8_t* above;
  const uint8_t* below;
  uint32_t width;
  uint32_t afterLast = 0;  // column after the last cell visited
  uint8_t lastCode = 0;    // its code once fixed; 0 also stands for the empty cell left of the row
};

void fixRow(uint8_t* row, const uint8_t* above, const uint8_t* below, uint32_t width) {
  RowFixer fixer(row, above, below, width);
  uint32_t x = 0;
  // Most cells of a map are empty: look at eight at a time and visit only those that are not.
  for (; x + 8 <= width; x += 8) {
    for (uint64_t word = loadWord(row + x); word != 0;) {
      unsigned shift = unsigned(__builtin_ctzll(word)) & ~7u;
      word &= ~(uint64_t(0xFF) << shift);
      fixer.fixCell(x + byteAt(shift));
    }
  }
  for (; x < width; ++x) fixer.fixCell(x);
}

}  // namespace

void fixGrid(Grid& grid) {
  uint32_t width = grid.gridWidth;
  std::vector<uint8_t> emptyRow(width, 0);
  for (uint32_t y = 0; y < grid.gridHeight; ++y) {
    uint8_t* row = &grid.cells[size_t(y) * width];
    const uint8_t* above = y > 0 ? row - width : emptyRow.data();
    const uint8_t* below = y + 1 < grid.gridHeight ? row + width : emptyRow.data();
    fixRow(row, above, below, width);
  }
}

}  // namespace gridwright
