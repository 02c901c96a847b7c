// gwalk.cpp -- the walking rule on a map's cells: the library's rule, fed the tiles of the map
#include "gwalk.h"

#include <algorithm>
#include <cmath>

#include "dungeon/walk.h"
#include "gmap.h"

namespace {

// The features of a map's cell, as the walking rule reads them.
struct MapFeatures {
  const GMap& map;
  std::uint32_t operator()(std::uint32_t x, std::uint32_t y) const { return dungeon::TileFeatures(map.GetTile(x, y)); }
};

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
  return dungeon::Standable(dungeon::TileFeatures(map.GetTile(x, y)));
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
  const std::int64_t tx = static_cast<std::int64_t>(x) + dungeon::PortDx(port);
  const std::int64_t ty = static_cast<std::int64_t>(y) + dungeon::PortDy(port);
  if (tx < 0 || ty < 0 || tx >= map.GetWidth() || ty >= map.GetHeight()) return false;
  *nx = static_cast<std::uint32_t>(tx);
  *ny = static_cast<std::uint32_t>(ty);
  return true;
}

bool GOpenWay(const GMap& map, std::uint32_t x, std::uint32_t y, std::uint8_t port) {
  std::uint32_t nx = 0, ny = 0;
  if (!GNeighbour(map, x, y, port, &nx, &ny)) return false;
  const MapFeatures at{map};
  return dungeon::Connects(at(x, y), port, at(nx, ny));
}

std::uint8_t GStepPort(const GMap& map, std::uint32_t x, std::uint32_t y, GWalkKey key, std::uint8_t lastPort) {
  return dungeon::StepWay(x, y, map.GetWidth(), map.GetHeight(), key, lastPort, MapFeatures{map});
}
