// atlas_slots.h -- the tile atlas's layout, worked out here alone: the pieces, then the objects, then the
// explorer, and where each picture lies in a texture
#pragma once

#include <cstdint>

#include "objects.h"
#include "pieces.h"

namespace dungeon {

// Pictures are numbered as tile codes are: slot n sits in atlas column n % 4, row n / 4.
constexpr int kAtlasColumns = 4;

// The runs of pictures in the order the atlas holds them; each run starts in the slot after the one
// before it ends. More pictures are a new run: an enumerator before kAtlasRunCount and its size in
// atlas_slots.cpp. The slots of the runs before it stay where they are.
enum class AtlasRun : int {
  Pieces,    // one per tile code, from 0 to PieceCount() - 1
  Objects,   // one per object kind, in kind order
  Explorer,  // the explorer
};
constexpr int kAtlasRunCount = 3;

// How many pictures a run holds, and its first slot.
int AtlasRunSize(AtlasRun run);
int AtlasRunStart(AtlasRun run);
// Slot `index` of a run, index from 0 to AtlasRunSize(run) - 1.
inline int AtlasSlot(AtlasRun run, int index) { return AtlasRunStart(run) + index; }

// The picture of an object kind, and the explorer's.
int ObjectSlot(ObjectKind kind);
inline int ExplorerSlot() { return AtlasSlot(AtlasRun::Explorer, 0); }

// Slots and rows of an atlas that holds every picture.
int AtlasSlots();
inline int AtlasRows() { return (AtlasSlots() + kAtlasColumns - 1) / kAtlasColumns; }

// A slot's picture in a texture of width x height texels: 4 columns of square pictures, width div 4
// texels on a side, rows from the top.

// Whether slot's picture lies wholly inside the texture.
bool AtlasHolds(int slot, std::uint32_t width, std::uint32_t height);
// Whether every picture of a run does (an older atlas may stop before a run's end).
bool AtlasHoldsRun(AtlasRun run, std::uint32_t width, std::uint32_t height);

// Texture coordinates of a slot's picture, 0 to 1 across the texture: u in exact quarters, v in steps
// of a picture's side over the texture's height, worked out in double and stored as float.
struct AtlasRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};
AtlasRect AtlasSlotRect(int slot, std::uint32_t width, std::uint32_t height);

}  // namespace dungeon
