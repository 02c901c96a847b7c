// walk.h -- the one walking rule: the ways a cell's features open, which neighbours connect, and the way
// each move key takes; the explorer, the fog and the playability check all walk by it
#pragma once

#include <cstdint>

#include "pieces.h"

namespace dungeon {

// The four move keys.
enum class WalkKey : std::uint8_t { Left, Right, Up, Down };
constexpr WalkKey kWalkKeys[] = {WalkKey::Left, WalkKey::Right, WalkKey::Up, WalkKey::Down};

// A cell's tile as a map holds it (32 bits): a tile code, whose piece gives the features, or, with
// kExactTile set, the cell's exact features themselves in the low bits (as a grid's feature layer gives
// them where no code shows the cell exactly).
constexpr std::uint32_t kExactTile = 1u << 31;
constexpr std::uint32_t ExactTile(std::uint32_t features) { return kExactTile | features; }

// The features of a tile: its exact features, or its code's piece's (codes no piece has are rock).
std::uint32_t TileFeatures(std::uint32_t tile);

// The ways out (Port bits) that a cell with these features opens.
std::uint8_t WaysOut(std::uint32_t features);

// Whether a walker can stand on a cell with these features: a way out, or a room of one cell. Objects
// stand only on such cells; the rest is rock (the fill quarters of a slope, whose passage only passes
// their corner, included).
inline bool Standable(std::uint32_t features) { return WaysOut(features) != 0 || (features & kDot); }

// Whether a walker passes from a cell through port into the neighbour there: both open towards each
// other, and through a corner alike: a slope's corner into a slope's, a room's floor into a room's.
bool Connects(std::uint32_t from, std::uint8_t port, std::uint32_t to);

// The way out (one Port bit) that key takes from a cell with these features, whose ways that connect
// to a neighbour on the map are `open`; 0 when it takes none. lastPort is the way of the step that
// brought the walker here (0 for none). A key takes the open way nearest its direction: its own side
// first, then a slope or a room's diagonal leaving on that side (of two, the one that goes on along the
// walker's line). On a slope drawn one way only, Up and Down go along it where nothing else is above or
// below: Up up the slope, Down down it.
std::uint8_t KeyWay(std::uint32_t features, std::uint8_t open, WalkKey key, std::uint8_t lastPort = 0);

// The ways of the cell at (x, y) in a width x height grid that connect to a neighbour; featuresAt(x, y)
// gives a cell's features.
template <class FeaturesAt>
std::uint8_t OpenWays(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                      FeaturesAt featuresAt) {
  const std::uint32_t here = featuresAt(x, y);
  const std::uint8_t out = WaysOut(here);
  std::uint8_t open = 0;
  for (std::uint8_t port = 1; port != 0; port = std::uint8_t(port << 1)) {
    if (!(out & port)) continue;
    const std::int64_t nx = std::int64_t(x) + PortDx(port), ny = std::int64_t(y) + PortDy(port);
    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
    if (Connects(here, port, featuresAt(std::uint32_t(nx), std::uint32_t(ny)))) open |= port;
  }
  return open;
}

// The way out that key takes from (x, y): KeyWay over the cell's open ways.
template <class FeaturesAt>
std::uint8_t StepWay(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height, WalkKey key,
                     std::uint8_t lastPort, FeaturesAt featuresAt) {
  return KeyWay(featuresAt(x, y), OpenWays(x, y, width, height, featuresAt), key, lastPort);
}

}  // namespace dungeon
