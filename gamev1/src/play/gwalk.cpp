// gwalk.cpp -- the walking rule: each key's ways out in order of preference, checked against the piece table
#include "gwalk.h"

#include <algorithm>
#include <cmath>

#include "dungeon/pieces.h"
#include "gmap.h"

namespace {

using namespace dungeon;

// A key's ways out, best first; the two slopes of a group are equally good.
struct KeyWays {
  std::uint8_t first;   // tried alone
  std::uint8_t slopes;  // two diagonal ways, tried together
  std::uint8_t last;    // tried alone after the slopes
};

// Left and Right take the straight way before a slope; Up and Down a slope before the straight way.
constexpr KeyWays kWays[] = {
    {kLeft, kUpLeft | kDownLeft, 0},
    {kRight, kUpRight | kDownRight, 0},
    {0, kUpLeft | kUpRight, kUp},
    {0, kDownLeft | kDownRight, kDown},
};

// In a room every way is straight: floor to floor is not a slope, so Up and Down go straight first.
constexpr KeyWays kFloorWays[] = {
    {kLeft, kUpLeft | kDownLeft, 0},
    {kRight, kUpRight | kDownRight, 0},
    {kUp, kUpLeft | kUpRight, 0},
    {kDown, kDownLeft | kDownRight, 0},
};

constexpr std::uint8_t kRising = kUpRight | kDownLeft;
constexpr std::uint8_t kFalling = kUpLeft | kDownRight;

// The open ways of (x, y) among the candidates.
std::uint8_t OpenAmong(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t candidates) {
  std::uint8_t open = 0;
  for (std::uint8_t port = 1; port != 0; port <<= 1) {
    if ((candidates & port) && GOpenWay(map, x, y, port)) open |= port;
  }
  return open;
}

// One of two open slopes: the one of the step before, else the one on its line (a passage going on
// through a crossing), else the first.
std::uint8_t PickSlope(std::uint8_t open, std::uint8_t lastPort) {
  if (open & lastPort) return lastPort;
  const std::uint8_t line = (lastPort & kRising) ? kRising : (lastPort & kFalling) ? kFalling : 0;
  if (open & line) return open & line;
  return open & static_cast<std::uint8_t>(-open);
}

std::uint8_t ByPreference(const GMap& map, std::uint32_t x, std::uint32_t y, const KeyWays& ways,
                          std::uint8_t lastPort) {
  if (ways.first && OpenAmong(map, x, y, ways.first)) return ways.first;
  if (const std::uint8_t open = OpenAmong(map, x, y, ways.slopes)) return PickSlope(open, lastPort);
  if (ways.last && OpenAmong(map, x, y, ways.last)) return ways.last;
  return 0;
}

// On a slope drawn one way only, Up and Down walk along it like Right or Left.
GWalkKey AlongSlope(std::uint8_t ports, GWalkKey key) {
  const bool rising = (ports & kRising) && !(ports & kFalling);
  const bool falling = (ports & kFalling) && !(ports & kRising);
  if (!rising && !falling) return key;
  const bool up = key == GWalkKey::Up;
  return (up == rising) ? GWalkKey::Right : GWalkKey::Left;
}

// A candidate of the nearest-cell search: squared distance, then row, then column.
struct Nearest {
  double distance = 0.0;
  std::int64_t y = -1;
  std::int64_t x = -1;
  bool Beats(const Nearest& other) const {
    if (other.y < 0) return true;
    if (distance != other.distance) return distance < other.distance;
    return y != other.y ? y < other.y : x < other.x;
  }
};

// Looks at the cells of ring r around (cx, cy): those whose row or column lies r away from it.
void SearchRing(const GMap& map, std::int64_t cx, std::int64_t cy, std::int64_t r, float px, float py,
                Nearest& best) {
  const std::int64_t w = map.GetWidth(), h = map.GetHeight();
  for (std::int64_t y = std::max<std::int64_t>(cy - r, 0); y <= std::min(cy + r, h - 1); ++y) {
    const bool edgeRow = y == cy - r || y == cy + r;
    const std::int64_t stride = edgeRow ? 1 : 2 * r;
    for (std::int64_t x = cx - r; x <= cx + r; x += stride == 0 ? 1 : stride) {
      if (x < 0 || x >= w) continue;
      if (!GWalkable(map, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) continue;
      const double dx = x + 0.5 - px, dy = y + 0.5 - py;
      const Nearest candidate{dx * dx + dy * dy, y, x};
      if (candidate.Beats(best)) best = candidate;
    }
  }
}

}  // namespace

bool GWalkable(const GMap& map, std::uint32_t x, std::uint32_t y) {
  return PieceOf(static_cast<std::uint8_t>(map.GetTile(x, y))).ports != 0;
}

// Rings of cells around the cell nearest the point, outwards, until no cell further out can be nearer
// than the best found: a cell of ring r lies at least r - 1 cells from the point along one axis.
bool GNearestWalkable(const GMap& map, float px, float py, std::uint32_t* x, std::uint32_t* y) {
  const std::int64_t w = map.GetWidth(), h = map.GetHeight();
  if (w == 0 || h == 0) return false;
  const auto inside = [](float p, std::int64_t size) {
    return std::isnan(p) ? 0 : std::clamp<std::int64_t>(static_cast<std::int64_t>(std::clamp(p, -1.0f, 70000.0f)), 0, size - 1);
  };
  const std::int64_t cx = inside(px, w), cy = inside(py, h);
  const std::int64_t rings = std::max({cx, cy, w - 1 - cx, h - 1 - cy});
  Nearest best;
  for (std::int64_t r = 0; r <= rings; ++r) {
    if (best.y >= 0) {
      const double reach = static_cast<double>(r) - 1.0;
      if (reach > 0 && reach * reach > best.distance) break;
    }
    SearchRing(map, cx, cy, r, px, py, best);
  }
  if (best.y < 0) return false;
  *x = static_cast<std::uint32_t>(best.x);
  *y = static_cast<std::uint32_t>(best.y);
  return true;
}

bool GNeighbour(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port, std::uint32_t* nx,
                std::uint32_t* ny) {
  const std::int64_t tx = static_cast<std::int64_t>(x) + PortDx(port);
  const std::int64_t ty = static_cast<std::int64_t>(y) + PortDy(port);
  if (tx < 0 || ty < 0 || tx >= map.GetWidth() || ty >= map.GetHeight()) return false;
  *nx = static_cast<std::uint32_t>(tx);
  *ny = static_cast<std::uint32_t>(ty);
  return true;
}

bool GOpenWay(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port) {
  std::uint32_t nx = 0, ny = 0;
  if (!GNeighbour(map, x, y, port, &nx, &ny)) return false;
  return Joins(static_cast<std::uint8_t>(map.GetTile(x, y)), port, static_cast<std::uint8_t>(map.GetTile(nx, ny)));
}

std::uint8_t GStepPort(const GMap& map, std::uint32_t x, std::uint32_t y, GWalkKey key, std::uint8_t lastPort) {
  const Piece& piece = PieceOf(static_cast<std::uint8_t>(map.GetTile(x, y)));
  const KeyWays* table = piece.floor ? kFloorWays : kWays;
  if (const std::uint8_t port = ByPreference(map, x, y, table[static_cast<int>(key)], lastPort)) return port;
  if (key != GWalkKey::Up && key != GWalkKey::Down) return 0;
  const GWalkKey along = AlongSlope(piece.ports, key);
  return along == key ? 0 : ByPreference(map, x, y, table[static_cast<int>(along)], lastPort);
}
