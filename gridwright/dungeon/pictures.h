// pictures.h -- where the tile atlas keeps the pictures beyond the pieces: the objects, then the explorer
#pragma once

#include "objects.h"
#include "pieces.h"

namespace dungeon {

// Atlas slot s sits in column s % 4 and row s / 4, as tile code s does. The pictures beyond the pieces
// start on the row after the last piece's: one per object kind, in kind order, then the explorer.
inline int FirstExtraSlot() { return (PieceCount() + 3) / 4 * 4; }
inline int ObjectPictureSlot(ObjectKind kind) { return FirstExtraSlot() + static_cast<int>(kind); }
inline int ExplorerPictureSlot() { return FirstExtraSlot() + kObjectKinds; }

}  // namespace dungeon
