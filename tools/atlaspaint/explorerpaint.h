// explorerpaint.h -- paints the explorer's picture into its atlas slot after the object pictures
#pragma once

#include "atlaspaint.h"

namespace atlaspaint {

// Paints the explorer, seen from above with a lantern in hand, into its slot (dungeon::ExplorerSlot)
// over transparency, so the piece beneath shows around it. An atlas too short for the slot is left as
// it is: the game then draws its own marker.
void PaintExplorer(Image& atlas);

}  // namespace atlaspaint
