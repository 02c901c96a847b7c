// features.cpp -- segments and rooms into sets of features per cell, and each cell's set into its code
#include "features.h"

#include <algorithm>
#include <cstring>

#include "diagonal_steps.h"
#include "pieces.h"

namespace dungeon {
namespace {

bool Has(std::uint16_t bits, std::uint32_t feature) { return (bits & feature) != 0; }

}  // namespace

FeatureGrid::FeatureGrid(std::uint32_t width, std::uint32_t height)
    : width(width), height(height), raw(std::size_t(width) * height, 0) {}

void FeatureGrid::DrawSegment(const gridwright::Segment& s) {
  if (s.IsHorizontal()) {
    const std::uint32_t left = std::min(s.lastX, s.nextX), right = std::max(s.lastX, s.nextX);
    std::uint16_t* row = &At(0, s.lastY);
    row[left] |= kArmRight;
    for (std::uint32_t x = left + 1; x < right; ++x) row[x] |= kArmLeft | kArmRight;
    row[right] |= kArmLeft;
  } else if (s.IsVertical()) {
    const std::uint32_t top = s.Top(), bottom = s.Bottom();
    At(s.lastX, top) |= kArmDown;
    for (std::uint32_t y = top + 1; y < bottom; ++y) At(s.lastX, y) |= kArmUp | kArmDown;
    At(s.lastX, bottom) |= kArmUp;
  } else {
    const gridwright::StepDirection& step = gridwright::kSteps[(s.nextX > s.lastX ? 0 : 2) + (s.nextY > s.lastY ? 0 : 1)];
    const std::uint32_t steps = s.Bottom() - s.Top();
    for (std::uint32_t k = 0; k < steps; ++k) {
      const int anchorX = int(s.lastX) + 2 * step.sx * int(k), anchorY = int(s.lastY) + step.sy * int(k);
      for (const gridwright::StepCell& cell : step.cells)
        At(std::uint32_t(anchorX + cell.dx), std::uint32_t(anchorY + cell.dy)) |= std::uint16_t(QuarterBit(cell.code));
    }
    // The end point lies beside the last step's open quarter, which it meets with an arm.
    At(s.nextX, s.nextY) |= step.sx > 0 ? kArmLeft : kArmRight;
  }
}

void FeatureGrid::DrawRoom(const Room& room) {
  for (std::uint32_t y = room.top; y <= room.bottom; ++y) {
    std::uint16_t* row = &At(0, y);
    for (std::uint32_t x = room.left; x <= room.right; ++x) row[x] |= kRoomCell;
  }
}

void FeatureGrid::Codes(std::uint8_t* cells) const {
  CodeCache cache;
  for (std::uint32_t y = 0; y < height; ++y) CodeRow(y, cells + std::size_t(y) * width, cache);
}

// A cell's features from its own bits and its neighbours': a side is open where an arm on either side
// of it, or two room cells, meet; a slope quarter's side is closed where nothing meets it; a room cell
// has floor towards each corner whose three other cells are room too.
void FeatureGrid::CodeRow(std::uint32_t y, std::uint8_t* out, CodeCache& cache) const {
  const std::uint16_t* row = raw.data() + std::size_t(y) * width;
  const std::uint16_t* up = y > 0 ? row - width : nullptr;
  const std::uint16_t* down = y + 1 < height ? row + width : nullptr;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint16_t c = row[x];
    if (c == 0) {
      out[x] = 0;
      continue;
    }
    const std::uint16_t l = x > 0 ? row[x - 1] : 0, r = x + 1 < width ? row[x + 1] : 0;
    const std::uint16_t u = up ? up[x] : 0, d = down ? down[x] : 0;
    const bool room = Has(c, kRoomCell);
    auto roomAlso = [room](std::uint16_t n) { return room && Has(n, kRoomCell); };
    std::uint32_t f = c & (kArms | kQuarters);
    if (Has(l, kArmRight) || roomAlso(l)) f |= kArmLeft;
    if (Has(r, kArmLeft) || roomAlso(r)) f |= kArmRight;
    if (Has(u, kArmDown) || roomAlso(u)) f |= kArmUp;
    if (Has(d, kArmUp) || roomAlso(d)) f |= kArmDown;
    if (Has(c, kOpenLeft) && !(f & kArmLeft) && !Has(l, kOpenRight)) f |= kCapLeft;
    if (Has(c, kOpenRight) && !(f & kArmRight) && !Has(r, kOpenLeft)) f |= kCapRight;
    if (room) {
      const std::uint16_t ul = up && x > 0 ? up[x - 1] : 0, ur = up && x + 1 < width ? up[x + 1] : 0;
      const std::uint16_t dl = down && x > 0 ? down[x - 1] : 0, dr = down && x + 1 < width ? down[x + 1] : 0;
      if (roomAlso(l) && roomAlso(u) && roomAlso(ul)) f |= kFloorUpLeft;
      if (roomAlso(r) && roomAlso(u) && roomAlso(ur)) f |= kFloorUpRight;
      if (roomAlso(l) && roomAlso(d) && roomAlso(dl)) f |= kFloorDownLeft;
      if (roomAlso(r) && roomAlso(d) && roomAlso(dr)) f |= kFloorDownRight;
      if (!roomAlso(l) && !roomAlso(r) && !roomAlso(u) && !roomAlso(d)) f |= kDot;
    }
    out[x] = cache.Code(f);
  }
}

}  // namespace dungeon
