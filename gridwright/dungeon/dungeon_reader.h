// dungeon_reader.h -- reads the lines of a dungeon description: polylines, rooms and objects, with every
// error and warning on its line
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagnostics.h"
#include "objects.h"
#include "reader.h"

namespace dungeon {

// A room's rectangle, both corners included, left <= right and top <= bottom.
struct Room {
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint16_t right = 0;
  std::uint16_t bottom = 0;
  std::uint64_t line = 0;  // the description line that places it
};

// An object as the description places it, with its line.
struct PlacedObject {
  MapObject object;
  std::uint64_t line = 0;
};

struct DungeonDescription {
  gridwright::Description polylines;  // the grid's size and the polylines' segments with their lines
  std::vector<Room> rooms;
  std::vector<PlacedObject> objects;  // in the description's order
  gridwright::Diagnostics diagnostics;  // every error and warning, in reading order
  bool sized = false;                 // the grid's size was read: there is a grid to draw
};

// Reads the dungeon description whose first piece the reader has handed out as firstPiece; a grid
// of more than maxCells cells is refused as if it could not be allocated. Reads on after every error.
void ReadDungeon(gridwright::PieceReader& reader, const char* firstPiece, std::size_t firstLength,
                 const char* inputName, std::uint64_t maxCells, DungeonDescription& description);

}  // namespace dungeon
