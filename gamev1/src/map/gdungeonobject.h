// gdungeonobject.h -- a dungeon object (start, exit, treasure, key, door, torch) standing on a map cell
#pragma once

#include <string>
#include <utility>

#include "dungeon/objects.h"
#include "gobject.h"

// Registered through the object registry and placed on its cell's list with GMap::AddObject.
class GDungeonObject : public GMapObject {
 public:
  GDungeonObject(std::uint32_t x, std::uint32_t y, dungeon::ObjectKind kind, std::string text = {})
      : kind(kind), text(std::move(text)) {
    cellX = x;
    cellY = y;
  }
  dungeon::ObjectKind Kind() const { return kind; }
  // A key's or door's name, empty for none.
  const std::string& Text() const { return text; }

 private:
  dungeon::ObjectKind kind;
  std::string text;
};
