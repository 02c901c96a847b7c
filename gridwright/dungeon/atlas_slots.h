// atlas_slots.h -- where the tile atlas keeps its pictures after the pieces: the objects, then the explorer
#pragma once

#include "objects.h"
#include "pieces.h"

namespace dungeon {

// Pictures are numbered as tile codes are: slot n sits in atlas column n % 4, row n / 4. The pieces
// take slots 0 to PieceCount() - 1; the object pictures follow in kind order, then the explorer's.
constexpr int kAtlasColumns = 4;

inline int ObjectSlot(ObjectKind kind) { return PieceCount() + static_cast<int>(kind); }
inline int ExplorerSlot() { return PieceCount() + kObjectKinds; }
// Slots and rows of an atlas that holds every picture.
inline int AtlasSlots() { return ExplorerSlot() + 1; }
inline int AtlasRows() { return (AtlasSlots() + kAtlasColumns - 1) / kAtlasColumns; }

}  // namespace dungeon
