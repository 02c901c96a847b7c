// gwalk.h -- the walking rule (dungeon/walk.h) on a map's cells: where the explorer stands and where a key takes it
#pragma once

#include <cstdint>

class GMap;

#include "dungeon/walk.h"

// The four move keys in explore mode.
using GWalkKey = dungeon::WalkKey;

// Whether a walker can stand on (x, y) (dungeon::Standable).
bool GWalkable(const GMap& map, std::uint32_t x, std::uint32_t y);

// The walkable cell whose centre lies nearest the point (px, py), in cells; ties go to the lower row,
// then the lower column. False when the map has none.
bool GNearestWalkable(const GMap& map, float px, float py, std::uint32_t* x, std::uint32_t* y);

// The cell a port leads to from (x, y), and whether it lies inside the map.
bool GNeighbour(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port, std::uint32_t* nx,
                std::uint32_t* ny);

// Whether a walker can go from (x, y) through port into the neighbour: both pieces open towards each other.
bool GOpenWay(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port);

// The way out of (x, y) that key takes, or 0 when it takes none, as dungeon::KeyWay says; lastPort is
// the way of the step before, 0 for none.
std::uint8_t GStepPort(const GMap& map, std::uint32_t x, std::uint32_t y, GWalkKey key, std::uint8_t lastPort = 0);
