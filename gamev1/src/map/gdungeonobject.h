// gdungeonobject.h -- a dungeon object (start, exit, treasure, key, door, torch) standing on a map cell
#pragma once

#include "dungeon/objects.h"
#include "gobject.h"

// Registered through the object registry and placed on its cell's list with GMap::AddObject.
class GDungeonObject : public GMapObject {
 public:
  GDungeonObject(std::uint32_t x, std::uint32_t y, dungeon::ObjectKind kind) : kind(kind) {
    cellX = x;
    cellY = y;
  }
  dungeon::ObjectKind Kind() const { return kind; }

 private:
  dungeon::ObjectKind kind;
};
