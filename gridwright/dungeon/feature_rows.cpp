// feature_rows.cpp -- segments and rooms into sets of features row by row, and each cell's set into its code
#include "feature_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "diagonal_steps.h"

namespace dungeon {
namespace {

bool Has(std::uint16_t bits, std::uint32_t feature) { return (bits & feature) != 0; }

const gridwright::StepDirection& StepOf(const gridwright::Segment& s) {
  return gridwright::kSteps[(s.nextX > s.lastX ? 0 : 2) + (s.nextY > s.lastY ? 0 : 1)];
}

template <class Item, class Top>
std::vector<std::uint32_t> ByTop(const std::vector<Item>& items, Top top) {
  std::vector<std::uint32_t> order(items.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return top(items[a]) < top(items[b]); });
  return order;
}

void DrawHorizontal(const gridwright::Segment& s, std::uint16_t* row) {
  const std::uint32_t left = std::min(s.lastX, s.nextX), right = std::max(s.lastX, s.nextX);
  row[left] |= kArmRight;
  for (std::uint32_t x = left + 1; x < right; ++x) row[x] |= kArmLeft | kArmRight;
  row[right] |= kArmLeft;
}

}  // namespace

FeatureRows::FeatureRows(const gridwright::SegmentList& segments, const std::vector<Room>& rooms,
                         std::uint32_t width, std::uint32_t /*height*/)
    : segments(segments), rooms(rooms), width(width),
      segmentsByTop(ByTop(segments, [](const gridwright::Segment& s) { return s.Top(); })),
      roomsByTop(ByTop(rooms, [](const Room& r) { return r.top; })) {}

// Takes in what starts in row y and lets go of what ended above it.
void FeatureRows::Start(std::uint32_t y) {
  auto ended = [this, y](std::uint32_t i) { return segments[i].Bottom() < y; };
  active.erase(std::remove_if(active.begin(), active.end(), ended), active.end());
  auto roomEnded = [this, y](std::uint32_t i) { return rooms[i].bottom < y; };
  activeRooms.erase(std::remove_if(activeRooms.begin(), activeRooms.end(), roomEnded), activeRooms.end());
  for (; nextSegment < segmentsByTop.size() && segments[segmentsByTop[nextSegment]].Top() == y; ++nextSegment)
    active.push_back(segmentsByTop[nextSegment]);
  for (; nextRoom < roomsByTop.size() && rooms[roomsByTop[nextRoom]].top == y; ++nextRoom)
    activeRooms.push_back(roomsByTop[nextRoom]);
}

void FeatureRows::DrawRow(std::uint32_t y, std::uint16_t* row) {
  Start(y);
  std::memset(row, 0, std::size_t(width) * sizeof *row);
  for (std::uint32_t i : active) {
    const gridwright::Segment& s = segments[i];
    if (s.IsHorizontal()) {
      DrawHorizontal(s, row);
    } else if (s.IsVertical()) {
      if (y > s.Top()) row[s.lastX] |= kArmUp;
      if (y < s.Bottom()) row[s.lastX] |= kArmDown;
    } else {
      DrawDiagonal(s, y, row);
    }
  }
  for (std::uint32_t i : activeRooms)
    for (std::uint32_t x = rooms[i].left; x <= rooms[i].right; ++x) row[x] |= kRoomCell;
}

// A slope's cells in row y, d rows from its start: the second row of step d - 1 and the first of step d,
// whose anchor lies in row y; and the end point's arm that meets the last step.
void FeatureRows::DrawDiagonal(const gridwright::Segment& s, std::uint32_t y, std::uint16_t* row) const {
  const gridwright::StepDirection& step = StepOf(s);
  const std::uint32_t steps = s.Bottom() - s.Top();
  const std::uint32_t d = y > s.lastY ? y - s.lastY : s.lastY - y;
  for (std::uint32_t k = d > 0 ? d - 1 : 0; k <= d && k < steps; ++k) {
    const int anchorX = int(s.lastX) + 2 * step.sx * int(k);
    const int dy = k == d ? 0 : step.sy;
    for (const gridwright::StepCell& cell : step.cells)
      if (cell.dy == dy) row[anchorX + cell.dx] |= std::uint16_t(QuarterBit(cell.code));
  }
  if (d == 0) row[s.lastX] |= step.sx > 0 ? kFreeLeft : kFreeRight;
  if (d == steps) row[s.nextX] |= std::uint16_t(step.sx > 0 ? kArmLeft : kArmRight);
}

std::uint32_t CellFeatures(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down,
                           std::uint32_t width, std::uint32_t x) {
  const std::uint16_t c = row[x];
  if (c == 0) return 0;
  const std::uint16_t l = x > 0 ? row[x - 1] : 0, r = x + 1 < width ? row[x + 1] : 0;
  const std::uint16_t u = up[x], d = down[x];
  const bool room = Has(c, kRoomCell);
  auto roomAlso = [room](std::uint16_t n) { return room && Has(n, kRoomCell); };
  std::uint32_t f = c & (kArms | kQuarters);
  if (Has(l, kArmRight) || roomAlso(l)) f |= kArmLeft;
  if (Has(r, kArmLeft) || roomAlso(r)) f |= kArmRight;
  if (Has(u, kArmDown) || roomAlso(u)) f |= kArmUp;
  if (Has(d, kArmUp) || roomAlso(d)) f |= kArmDown;
  // Without an arm, a slope's level side opens only onto the next step of a slope; a slope's first point
  // is a free end, so two slope starts facing each other stay closed unless something passes between.
  const bool leftFree = Has(c, kFreeLeft) || Has(l, kFreeRight), rightFree = Has(c, kFreeRight) || Has(r, kFreeLeft);
  if (Has(c, kOpenLeft) && !(f & kArmLeft) && (leftFree || !Has(l, kOpenRight))) f |= kCapLeft;
  if (Has(c, kOpenRight) && !(f & kArmRight) && (rightFree || !Has(r, kOpenLeft))) f |= kCapRight;
  if (room) {
    const std::uint16_t ul = x > 0 ? up[x - 1] : 0, ur = x + 1 < width ? up[x + 1] : 0;
    const std::uint16_t dl = x > 0 ? down[x - 1] : 0, dr = x + 1 < width ? down[x + 1] : 0;
    if (roomAlso(l) && roomAlso(u) && roomAlso(ul)) f |= kFloorUpLeft;
    if (roomAlso(r) && roomAlso(u) && roomAlso(ur)) f |= kFloorUpRight;
    if (roomAlso(l) && roomAlso(d) && roomAlso(dl)) f |= kFloorDownLeft;
    if (roomAlso(r) && roomAlso(d) && roomAlso(dr)) f |= kFloorDownRight;
    if (!roomAlso(l) && !roomAlso(r) && !roomAlso(u) && !roomAlso(d)) f |= kDot;
  }
  return f;
}

namespace {

// The code of cell x from the raw rows around it; up and down are rows of zeros beyond the grid.
std::uint8_t CodeCell(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down,
                      std::uint32_t width, std::uint32_t x, CodeCache& cache) {
  return row[x] == 0 ? 0 : cache.Code(CellFeatures(up, row, down, width, x));
}

// Codes cells from..to one at a time, passing over rock four cells at a time.
void CodeCells(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down, std::uint32_t width,
               std::uint32_t from, std::uint32_t to, std::uint8_t* out, CodeCache& cache) {
  for (std::uint32_t x = from; x < to;) {
    std::uint64_t four = 0;
    if (x + 4 <= to) std::memcpy(&four, row + x, sizeof four);
    if (x + 4 <= to && four == 0) {
      std::memset(out + x, 0, 4);
      x += 4;
      continue;
    }
    out[x] = CodeCell(up, row, down, width, x, cache);
    ++x;
  }
}

#if defined(__x86_64__)
#define DUNGEON_VECTOR_CODES 1

// The classic code of each set of arms (kArmLeft .. kArmDown as bits 0 to 3).
std::array<std::uint8_t, 16> ArmCodes() {
  std::array<std::uint8_t, 16> codes{};
  for (std::uint32_t arms = 0; arms < 16; ++arms) codes[arms] = CodeOf(arms);
  return codes;
}

__attribute__((target("avx2"))) __m256i Load16(const std::uint16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Codes the row sixteen cells at a time from column 1, leaving out the last: blocks of rock at once, and
// blocks of plain passages (arms alone, no slope, no room) by their arms and those of the cells round
// them; a block with anything else one cell at a time. Returns the column after the last cell coded.
__attribute__((target("avx2"))) std::uint32_t CodeBlocks(const std::uint16_t* up, const std::uint16_t* row,
                                                         const std::uint16_t* down, std::uint32_t width,
                                                         std::uint8_t* out, CodeCache& cache) {
  static const std::array<std::uint8_t, 16> armCodes = ArmCodes();
  const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(armCodes.data()));
  const __m256i special = _mm256_set1_epi16(std::int16_t(kQuarters | kRoomCell));
  const __m256i zero = _mm256_setzero_si256();
  std::uint32_t x = 1;
  for (; x + 17 <= width; x += 16) {
    const __m256i c = Load16(row + x);
    if (_mm256_testz_si256(c, c)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_setzero_si128());
      continue;
    }
    if (!_mm256_testz_si256(c, special)) {
      CodeCells(up, row, down, width, x, x + 16, out, cache);
      continue;
    }
    // An arm of a neighbour that faces the cell opens the cell's side: right of the left one, and so on.
    __m256i f = _mm256_or_si256(c, _mm256_srli_epi16(_mm256_and_si256(Load16(row + x - 1), _mm256_set1_epi16(kArmRight)), 1));
    f = _mm256_or_si256(f, _mm256_slli_epi16(_mm256_and_si256(Load16(row + x + 1), _mm256_set1_epi16(kArmLeft)), 1));
    f = _mm256_or_si256(f, _mm256_srli_epi16(_mm256_and_si256(Load16(up + x), _mm256_set1_epi16(kArmDown)), 1));
    f = _mm256_or_si256(f, _mm256_slli_epi16(_mm256_and_si256(Load16(down + x), _mm256_set1_epi16(kArmUp)), 1));
    f = _mm256_andnot_si256(_mm256_cmpeq_epi16(c, zero), _mm256_and_si256(f, _mm256_set1_epi16(kArms)));
    // Sixteen 16-bit sets to sixteen bytes, then each set to its code.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(f, zero), 0xD8);
    const __m128i bytes = _mm256_castsi256_si128(packed);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(codes, bytes));
  }
  return x;
}
#endif

}  // namespace

void CodeRow(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down, std::uint32_t width,
             std::uint8_t* out, CodeCache& cache) {
  std::uint32_t from = 0;
#ifdef DUNGEON_VECTOR_CODES
  static const bool vector = __builtin_cpu_supports("avx2");
  if (vector && width >= 18) {
    out[0] = CodeCell(up, row, down, width, 0, cache);
    from = CodeBlocks(up, row, down, width, out, cache);
  }
#endif
  CodeCells(up, row, down, width, from, width, out, cache);
}

}  // namespace dungeon
