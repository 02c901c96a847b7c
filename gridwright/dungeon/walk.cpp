// walk.cpp -- the walking rule: ways out from features, and each key's ways in order of nearness
#include "walk.h"

namespace dungeon {
namespace {

// A key's ways, nearest its direction first: its own side, then the two diagonals on that side.
struct KeyWays {
  std::uint8_t side;
  std::uint8_t diagonals;
};
constexpr KeyWays kKeyWays[] = {
    {kLeft, kUpLeft | kDownLeft},
    {kRight, kUpRight | kDownRight},
    {kUp, kUpLeft | kUpRight},
    {kDown, kDownLeft | kDownRight},
};

constexpr std::uint8_t kRising = kUpRight | kDownLeft;
constexpr std::uint8_t kFalling = kUpLeft | kDownRight;

constexpr std::uint8_t kRightwards = kRight | kUpRight | kDownRight;
constexpr std::uint8_t kLeftwards = kLeft | kUpLeft | kDownLeft;

// One of two open diagonals: the one of the step before, else the one going on the same way sideways,
// else the one on its line (a passage going on through a crossing), else the first.
std::uint8_t PickDiagonal(std::uint8_t open, std::uint8_t lastPort) {
  if (open & lastPort) return lastPort;
  const std::uint8_t sideways = (lastPort & kRightwards) ? kRightwards : (lastPort & kLeftwards) ? kLeftwards : 0;
  if (const std::uint8_t ahead = open & sideways) return std::uint8_t(ahead & -ahead);
  const std::uint8_t line = (lastPort & kRising) ? kRising : (lastPort & kFalling) ? kFalling : 0;
  if (open & line) return std::uint8_t(open & line);
  return std::uint8_t(open & -open);
}

std::uint8_t Nearest(std::uint8_t open, WalkKey key, std::uint8_t lastPort) {
  const KeyWays& ways = kKeyWays[int(key)];
  if (open & ways.side) return ways.side;
  if (const std::uint8_t diagonals = open & ways.diagonals) return PickDiagonal(diagonals, lastPort);
  return 0;
}

// On a slope drawn one way only, Up and Down walk along it like Right or Left.
WalkKey AlongSlope(std::uint8_t ways, WalkKey key) {
  const bool rising = (ways & kRising) && !(ways & kFalling);
  const bool falling = (ways & kFalling) && !(ways & kRising);
  if ((key != WalkKey::Up && key != WalkKey::Down) || (!rising && !falling)) return key;
  return ((key == WalkKey::Up) == rising) ? WalkKey::Right : WalkKey::Left;
}

}  // namespace

std::uint32_t TileFeatures(std::uint32_t tile) {
  if (tile & kExactTile) return tile & ~kExactTile;
  return tile < 256 ? PieceOf(std::uint8_t(tile)).features : 0;
}

namespace {

// The corners a slope's passage leaves a cell by, and those its room floor reaches.
std::uint8_t SlopeCorners(std::uint32_t f) {
  std::uint8_t ways = 0;
  if (f & QuarterBit(13)) ways |= kDownLeft;
  if (f & QuarterBit(14)) ways |= kDownRight;
  if (f & QuarterBit(16)) ways |= kUpRight;
  if (f & QuarterBit(19)) ways |= kUpLeft;
  return ways;
}
std::uint8_t FloorCorners(std::uint32_t f) {
  static_assert(kFloorUpLeft >> 10 == kUpLeft && kFloorDownRight >> 10 == kDownRight);
  return std::uint8_t((f & kFloors) >> 10);
}

constexpr std::uint8_t kSides = kLeft | kRight | kUp | kDown;

}  // namespace

std::uint8_t WaysOut(std::uint32_t f) {
  std::uint32_t ways = f & kArms;  // the arm bits are the side ports
  if ((f & kOpenLeft) && !(f & kCapLeft)) ways |= kLeft;
  if ((f & kOpenRight) && !(f & kCapRight)) ways |= kRight;
  return std::uint8_t(ways | SlopeCorners(f) | FloorCorners(f));
}

bool Connects(std::uint32_t from, std::uint8_t port, std::uint32_t to) {
  const std::uint8_t back = Opposite(port);
  if (port & kSides) return (WaysOut(from) & port) && (WaysOut(to) & back);
  return ((SlopeCorners(from) & port) && (SlopeCorners(to) & back)) ||
         ((FloorCorners(from) & port) && (FloorCorners(to) & back));
}

std::uint8_t KeyWay(std::uint32_t features, std::uint8_t open, WalkKey key, std::uint8_t lastPort) {
  // After a step sideways, Up and Down take a slope leaving on their side before a passage up or down.
  if ((key == WalkKey::Up || key == WalkKey::Down) && (lastPort & (kLeft | kRight)))
    if (const std::uint8_t slopes = SlopeCorners(features) & open & kKeyWays[int(key)].diagonals)
      return PickDiagonal(slopes, lastPort);
  if (const std::uint8_t way = Nearest(open, key, lastPort)) return way;
  if (features & kFloors) return 0;
  const WalkKey along = AlongSlope(WaysOut(features), key);
  return along == key ? 0 : Nearest(open, along, lastPort);
}

}  // namespace dungeon
