// gwalk.h -- the explorer's walking rule: which way out of a cell a move key takes, read from the piece table
#pragma once

#include <cstdint>

class GMap;

// The four move keys in explore mode.
enum class GWalkKey : std::uint8_t { Left, Right, Up, Down };

// Whether a walker can stand on (x, y): its piece has a way out.
bool GWalkable(const GMap& map, std::uint32_t x, std::uint32_t y);

// The walkable cell whose centre lies nearest the point (px, py), in cells; ties go to the lower row,
// then the lower column. False when the map has none.
bool GNearestWalkable(const GMap& map, float px, float py, std::uint32_t* x, std::uint32_t* y);

// The cell a port leads to from (x, y), and whether it lies inside the map.
bool GNeighbour(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port, std::uint32_t* nx,
                std::uint32_t* ny);

// Whether a walker can go from (x, y) through port into the neighbour: both pieces open towards each other.
bool GOpenWay(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port);

// The way out of (x, y) that key takes, or 0 when it takes none. Left and Right prefer the straight way
// over a slope, Up and Down the slope over the straight way; on a slope, Up and Down follow the picture
// (on a rising one Up goes where Right goes and Down where Left goes, on a falling one the other way
// round). Where two slopes could be taken, the one that goes on in the direction of lastPort (the way of
// the step before, 0 for none) wins.
std::uint8_t GStepPort(const GMap& map, std::uint32_t x, std::uint32_t y, GWalkKey key, std::uint8_t lastPort = 0);
