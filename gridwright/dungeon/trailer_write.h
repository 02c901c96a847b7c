// trailer_write.h -- the object trailer that follows a dungeon grid's cells, as bytes
#pragma once

#include <cstdint>
#include <vector>

#include "objects.h"

namespace dungeon {

// The whole trailer for these objects in their order: signature, version, count, then each object;
// version 2 (with each object's text) only when some object has text, else version 1.
std::vector<std::uint8_t> TrailerBytes(const std::vector<MapObject>& objects);

}  // namespace dungeon
