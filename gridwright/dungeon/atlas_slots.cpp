// atlas_slots.cpp -- the sizes of the atlas's runs of pictures, and the arithmetic of a slot's place
#include "atlas_slots.h"

#include <iterator>

#include "pieces.h"

namespace dungeon {
namespace {

// The runs in atlas order with their sizes.
struct RunSize {
  AtlasRun run;
  // A function, as the piece count is asked for at run time, not held as a constant.
  int (*size)();
};
constexpr RunSize kRunSizes[] = {
    {AtlasRun::Pieces, PieceCount},
    {AtlasRun::Objects, [] { return kObjectKinds; }},
    {AtlasRun::Explorer, [] { return 1; }},
};
static_assert(std::size(kRunSizes) == kAtlasRunCount, "every run of pictures has its size");

// AtlasRunSize indexes the table by the enumerator's value, so a row out of order would give a run
// another's size; this stops the build instead.
constexpr bool InRunOrder() {
  for (int i = 0; i < kAtlasRunCount; ++i)
    if (kRunSizes[i].run != AtlasRun(i)) return false;
  return true;
}
static_assert(InRunOrder(), "the sizes are listed in the runs' order");

}  // namespace

int AtlasRunSize(AtlasRun run) { return kRunSizes[int(run)].size(); }

int AtlasRunStart(AtlasRun run) {
  int start = 0;
  for (int i = 0; i < int(run); ++i) start += kRunSizes[i].size();
  return start;
}

int ObjectSlot(ObjectKind kind) { return AtlasSlot(AtlasRun::Objects, static_cast<int>(kind)); }

int AtlasSlots() { return AtlasRunStart(AtlasRun(kAtlasRunCount - 1)) + AtlasRunSize(AtlasRun(kAtlasRunCount - 1)); }

// Width 256 gives a side of 64; slot 9 lies in row 2, so the height must be at least 192. A width
// under 4 gives side 0 and holds nothing.
bool AtlasHolds(int slot, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t side = width / kAtlasColumns;
  return side > 0 && (static_cast<std::uint64_t>(slot / kAtlasColumns) + 1) * side <= height;
}

bool AtlasHoldsRun(AtlasRun run, std::uint32_t width, std::uint32_t height) {
  const int size = AtlasRunSize(run);
  // The last slot lies in the run's lowest row, so if it fits, all do. An empty run has no last
  // slot and counts as held.
  return size == 0 || AtlasHolds(AtlasSlot(run, size - 1), width, height);
}

// Needs a height above 0. In a 256 x 256 texture slot 9 is column 1, row 2: left 0.25, right 0.5,
// top 0.5, bottom 0.75.
AtlasRect AtlasSlotRect(int slot, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t side = width / kAtlasColumns;
  const std::uint64_t column = static_cast<std::uint64_t>(slot) % kAtlasColumns;
  const std::uint64_t row = static_cast<std::uint64_t>(slot) / kAtlasColumns;
  const double columns = kAtlasColumns;
  AtlasRect rect;
  rect.left = static_cast<float>(column / columns);
  rect.right = static_cast<float>((column + 1) / columns);
  rect.top = static_cast<float>(static_cast<double>(row * side) / height);
  rect.bottom = static_cast<float>(static_cast<double>((row + 1) * side) / height);
  return rect;
}

}  // namespace dungeon
