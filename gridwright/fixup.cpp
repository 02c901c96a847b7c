// fixup.cpp -- the fix-up pass: each side that faces a closed neighbour is taken away from the piece
#include "fixup.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

unsigned closedAboveBelow(uint8_t up, uint8_t down) {
  return kIsClosedAboveBelow[up] * kUp | kIsClosedAboveBelow[down] * kDown;
}

// Whether a fixed cell counts as closed towards a straight or crossing on its right, from its raw code
// and its upper and lower neighbours. Only a 0 or a 2 is closed among the fixed codes of 1, 2 and 11; a
// 1 or an 11 becomes one of them only when its right neighbour is closed, which a straight or crossing
// is not; and what a 2 becomes does not depend on its left and right. So the left neighbour is judged as
// if its own left and right were open, and a row is fixed without waiting for the cell before.
bool closedAfterFix(uint8_t raw, uint8_t up, uint8_t down) {
  return kIsClosedLeftRight[kFixed[raw][closedAboveBelow(up, down)]];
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

// The three rows around the one being fixed, and where its fixed codes go.
struct RowFix {
  const uint8_t* row;
  const uint8_t* above;
  const uint8_t* below;
  uint8_t* fixed;
  uint32_t width;

  void fixCell(uint32_t x) const {
    uint8_t a = row[x];
    if (!kNeedsFix[a]) return;
    bool leftClosed = x == 0 || closedAfterFix(row[x - 1], above[x - 1], below[x - 1]);
    uint8_t right = x + 1 < width ? row[x + 1] : 0;
    unsigned closed = leftClosed * kLeft | kIsClosedLeftRight[right] * kRight | closedAboveBelow(above[x], below[x]);
    fixed[x] = kFixed[a][closed];
  }
};

#if defined(__x86_64__)
#define GRIDWRIGHT_VECTOR_FIXUP 1

// The code of each set of open sides: what an 11, open on all four, becomes with the others closed.
constexpr std::array<uint8_t, 16> makeCodeOfSides() {
  std::array<uint8_t, 16> codes{};
  for (unsigned sides = 0; sides < 16; ++sides) codes[sides] = kFixed[11][15 & ~sides];
  return codes;
}
constexpr std::array<uint8_t, 16> kCodeOfSides = makeCodeOfSides();

// The open sides of the codes that the pass changes.
constexpr struct {
  uint8_t code;
  uint8_t sides;
} kRawSides[] = {{1, kLeft | kRight}, {2, kUp | kDown}, {11, kLeft | kRight | kUp | kDown}};

__attribute__((target("avx2"))) __m256i load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Which codes from 0 to 31 count as closed towards a cell beside them, as two tables of sixteen.
constexpr std::array<uint8_t, 32> makeClosedBeside() {
  std::array<uint8_t, 32> closed{};
  for (size_t code = 0; code < closed.size(); ++code) closed[code] = kIsClosedLeftRight[code] ? 0xFF : 0;
  return closed;
}
alignas(16) constexpr std::array<uint8_t, 32> kClosedBeside = makeClosedBeside();

// All ones in the cells (codes 0 to 31) that count as closed towards a cell beside them.
__attribute__((target("avx2"))) __m256i closedBeside(__m256i v) {
  const __m256i low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kClosedBeside.data())));
  const __m256i high =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kClosedBeside.data() + 16)));
  // Bit 4 of each code, moved to bit 7, picks the table.
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(low, v), _mm256_shuffle_epi8(high, v), _mm256_slli_epi16(v, 3));
}

// All ones in the cells that count as closed towards a cell above or below them: 0 and 1.
__attribute__((target("avx2"))) __m256i closedAboveBelow(__m256i v) {
  static_assert(sizeof kClosedAboveBelow == 2 && kClosedAboveBelow[0] == 0 && kClosedAboveBelow[1] == 1);
  return _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(1)), v);
}

__attribute__((target("avx2"))) __m256i sideBits(__m256i closed, uint8_t side) {
  return _mm256_and_si256(closed, _mm256_set1_epi8(char(side)));
}

// Thirty-two cells a from x on at once, x - 1 and x + 32 inside the row: each cell's open sides without
// those that face a closed neighbour, as in fixCell.
__attribute__((target("avx2"))) void fixCells32(const RowFix& fix, uint32_t x, __m256i a) {
  __m256i up = closedAboveBelow(load32(fix.above + x));
  __m256i down = closedAboveBelow(load32(fix.below + x));
  __m256i left = load32(fix.row + x - 1);
  // A vertical straight on the left stays closed unless exactly one of its ends is closed (closedAfterFix).
  __m256i leftStraightOpen =
      _mm256_xor_si256(closedAboveBelow(load32(fix.above + x - 1)), closedAboveBelow(load32(fix.below + x - 1)));
  __m256i leftClosed = _mm256_blendv_epi8(closedBeside(left), _mm256_xor_si256(leftStraightOpen, _mm256_set1_epi8(-1)),
                                          _mm256_cmpeq_epi8(left, _mm256_set1_epi8(2)));
  __m256i rightClosed = closedBeside(load32(fix.row + x + 1));
  __m256i closed = _mm256_or_si256(_mm256_or_si256(sideBits(leftClosed, kLeft), sideBits(rightClosed, kRight)),
                                   _mm256_or_si256(sideBits(up, kUp), sideBits(down, kDown)));
  __m256i sides = _mm256_setzero_si256(), changes = _mm256_setzero_si256();
  for (const auto& raw : kRawSides) {
    __m256i is = _mm256_cmpeq_epi8(a, _mm256_set1_epi8(char(raw.code)));
    sides = _mm256_or_si256(sides, sideBits(is, raw.sides));
    changes = _mm256_or_si256(changes, is);
  }
  const __m256i codes =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kCodeOfSides.data())));
  __m256i fixedCodes = _mm256_shuffle_epi8(codes, _mm256_andnot_si256(closed, sides));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(fix.fixed + x), _mm256_blendv_epi8(a, fixedCodes, changes));
}

// True when the pass leaves the thirty-two cells a from x on as they are. It changes only horizontal
// straights, crossings, and verticals whose upper or lower neighbour is closed; most stretches of a map of
// long passages hold none of them.
__attribute__((target("avx2"))) bool stayAsTheyAre(const RowFix& fix, uint32_t x, __m256i a) {
  static_assert(kFixed[2][kLeft | kRight] == 2 && !kNeedsFix[0] && !kNeedsFix[12] && !kNeedsFix[19]);
  __m256i changing =
      _mm256_or_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(1)), _mm256_cmpeq_epi8(a, _mm256_set1_epi8(11)));
  __m256i endClosed = _mm256_or_si256(closedAboveBelow(load32(fix.above + x)), closedAboveBelow(load32(fix.below + x)));
  changing = _mm256_or_si256(changing, _mm256_and_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(2)), endClosed));
  return _mm256_testz_si256(changing, changing);
}

// Fixes the row 32 cells at a time, leaving out the first and the last; returns the column after the last
// cell fixed.
__attribute__((target("avx2"))) uint32_t fixRowVector(const RowFix& fix) {
  uint32_t x = 1;
  for (; x + 33 <= fix.width; x += 32) {
    __m256i a = load32(fix.row + x);
    if (_mm256_testz_si256(a, a) || stayAsTheyAre(fix, x, a))
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(fix.fixed + x), a);
    else
      fixCells32(fix, x, a);
  }
  return x;
}
#endif

// Fixes the cells from column `from` on, one at a time; the row is already copied into fixed.
void fixCellsFrom(const RowFix& fix, uint32_t from) {
  uint32_t x = from;
  // Most cells of a map are empty: look at eight at a time and visit only those that are not.
  for (; x + 8 <= fix.width; x += 8) {
    for (uint64_t word = loadWord(fix.row + x); word != 0;) {
      unsigned shift = unsigned(__builtin_ctzll(word)) & ~7u;
      word &= ~(uint64_t(0xFF) << shift);
      fix.fixCell(x + byteAt(shift));
    }
  }
  for (; x < fix.width; ++x) fix.fixCell(x);
}

}  // namespace

void fixRowPlain(const uint8_t* row, const uint8_t* above, const uint8_t* below, uint8_t* fixed, uint32_t width) {
  std::memcpy(fixed, row, width);
  fixCellsFrom(RowFix{row, above, below, fixed, width}, 0);
}

void fixRow(const uint8_t* row, const uint8_t* above, const uint8_t* below, uint8_t* fixed, uint32_t width) {
  const RowFix fix{row, above, below, fixed, width};
#ifdef GRIDWRIGHT_VECTOR_FIXUP
  static const bool vector = __builtin_cpu_supports("avx2");
  if (vector && width >= 34) {
    fixed[0] = row[0];
    fix.fixCell(0);
    uint32_t from = fixRowVector(fix);
    std::memcpy(fixed + from, row + from, width - from);
    fixCellsFrom(fix, from);
    return;
  }
#endif
  fixRowPlain(row, above, below, fixed, width);
}

}  // namespace gridwright
