// objectpaint.h -- paints the dungeon objects' pictures into the atlas slots after the pieces
#pragma once

#include "atlaspaint.h"

namespace atlaspaint {

// Paints one picture per object kind into its slot (dungeon::ObjectSlot) of an atlas tall enough for
// every slot. The pictures are drawn over transparency: the piece beneath shows around each object,
// and the outermost texel ring of each slot stays clear, so no picture bleeds into its neighbours.
void PaintObjects(Image& atlas);

}  // namespace atlaspaint
