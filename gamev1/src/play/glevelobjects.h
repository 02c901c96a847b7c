// glevelobjects.h -- the dungeon objects of a level as the explorer meets them on the cells' lists
#pragma once

#include <cstdint>
#include <vector>

#include "dungeon/object_kinds.h"

class GMap;
class GDungeonObject;

// The dungeon objects on cell (x, y), head of the list first.
std::vector<GDungeonObject*> GObjectsOn(const GMap& map, std::uint32_t x, std::uint32_t y);

// Whether cell (x, y) holds an object whose kind's row has this flag set (ObjectKindRow::lights, ...).
bool GHasObject(const GMap& map, std::uint32_t x, std::uint32_t y, bool dungeon::ObjectKindRow::*flag);

// Every dungeon object on the map, row by row, each cell's list from its tail: placed again in this
// order, the lists come back as they were.
std::vector<dungeon::MapObject> GCollectObjects(const GMap& map);

// Takes an object off the map: out of its cell's list, then destroyed through the registry.
void GTakeObject(GMap& map, GDungeonObject* object);

// Takes every dungeon object off the map and places the given ones, each registered anew.
void GRestoreObjects(GMap& map, const std::vector<dungeon::MapObject>& objects);
