// gfog.cpp -- revealing cells: a bounded search along open ways, a flood through room floor, torchlight
#include "gfog.h"

#include <algorithm>

#include "dungeon/walk.h"
#include "glevelobjects.h"
#include "gwalk.h"

namespace {


// The features of a cell, as the walking rule reads them.
std::uint32_t Features(const GMap& map, std::uint32_t x, std::uint32_t y) {
  return dungeon::TileFeatures(map.GetTile(x, y));
}
bool Walkable(const GMap& map, std::uint32_t x, std::uint32_t y) { return dungeon::Standable(Features(map, x, y)); }
bool Floor(const GMap& map, std::uint32_t x, std::uint32_t y) { return (Features(map, x, y) & dungeon::kFloors) != 0; }

}  // namespace

void GFog::Reset(const GMap& map) {
  width = map.GetWidth();
  height = map.GetHeight();
  cells.assign(static_cast<std::size_t>(width) * height, 0);
  walkable = 0;
  seenWalkable = 0;
  torches.clear();
  roomQueue.clear();
  roomNext = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) walkable += Walkable(map, x, y);
  }
}

int GFog::SeenPercent() const { return walkable == 0 ? 0 : static_cast<int>(seenWalkable * 100 / walkable); }

void GFog::Reveal(const GMap& map, std::uint32_t x, std::uint32_t y) {
  Sight(map, x, y, sightSteps);
  if (Floor(map, x, y)) Room(map, x, y);
  CastTorchLight(map);
}

void GFog::CastTorchLight(const GMap& map) {
  while (!torches.empty()) {
    const Step torch = torches.back();
    torches.pop_back();
    Sight(map, torch.x, torch.y, torchSteps);
  }
}

// Marks a cell seen; a walkable one also shows the pieces around it, and a torch on it is queued.
void GFog::See(const GMap& map, std::uint32_t x, std::uint32_t y) {
  std::uint8_t& cell = cells[Index(x, y)];
  if (!(cell & kSeen)) {
    cell |= kSeen;
    if (Walkable(map, x, y)) {
      ++seenWalkable;
      SeeAround(map, x, y);
    }
  }
  if (!(cell & kTorchLit) && GHasObject(map, x, y, &dungeon::ObjectKindRow::lights)) {
    cell |= kTorchLit;
    torches.push_back({x, y, 0});
  }
}

// The eight neighbours that no one walks on (rock, the fill of a slope) are seen with a walkable cell,
// so a passage shows with its walls.
void GFog::SeeAround(const GMap& map, std::uint32_t x, std::uint32_t y) {
  for (std::uint8_t port = 1; port != 0; port <<= 1) {
    std::uint32_t nx = 0, ny = 0;
    if (GNeighbour(map, x, y, port, &nx, &ny) && !Walkable(map, nx, ny)) cells[Index(nx, ny)] |= kSeen;
  }
}

namespace {

// Calls visit(nx, ny) for each neighbour that (x, y) has an open way to, as the walking rule has it.
template <typename Visit>
void ForOpenWays(const GMap& map, std::uint32_t x, std::uint32_t y, Visit visit) {
  const auto features = [&map](std::uint32_t cx, std::uint32_t cy) { return Features(map, cx, cy); };
  const std::uint8_t open = dungeon::OpenWays(x, y, map.GetWidth(), map.GetHeight(), features);
  for (std::uint8_t port = 1; port != 0; port <<= 1) {
    std::uint32_t nx = 0, ny = 0;
    if ((open & port) && GNeighbour(map, x, y, port, &nx, &ny)) visit(nx, ny);
  }
}

}  // namespace

// A breadth-first search along open ways, up to `steps` steps, that stops at closed doors.
void GFog::Sight(const GMap& map, std::uint32_t x, std::uint32_t y, int steps) {
  queue.clear();
  visited.clear();
  queue.push_back({x, y, 0});
  visited.push_back(Index(x, y));
  See(map, x, y);
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const Step at = queue[next];
    if (at.steps == steps) continue;
    if (at.steps > 0 && GHasObject(map, at.x, at.y, &dungeon::ObjectKindRow::blocksSight)) continue;
    ForOpenWays(map, at.x, at.y, [&](std::uint32_t nx, std::uint32_t ny) {
      const std::size_t index = Index(nx, ny);
      if (std::find(visited.begin(), visited.end(), index) != visited.end()) return;
      visited.push_back(index);
      See(map, nx, ny);
      queue.push_back({nx, ny, at.steps + 1});
    });
  }
}

// Every floor cell joined to (x, y) through floor, and the doorways around them, once per room: the
// first visit marks the room's cells done. The search goes on in Spread past roomCellsPerCall cells.
void GFog::Room(const GMap& map, std::uint32_t x, std::uint32_t y) {
  if (cells[Index(x, y)] & kRoomDone) return;
  cells[Index(x, y)] |= kRoomDone;
  roomQueue.push_back({x, y, 0});
  Spread(map);
}

// A breadth-first search through floor: the cell a room was entered by is its first step (steps 0), and
// a door on any other floor cell is seen but not passed.
void GFog::Spread(const GMap& map) {
  for (std::size_t done = 0; done < roomCellsPerCall && roomNext < roomQueue.size(); ++done) {
    const Step at = roomQueue[roomNext++];
    See(map, at.x, at.y);
    if (at.steps > 0 && GHasObject(map, at.x, at.y, &dungeon::ObjectKindRow::blocksSight)) continue;
    ForOpenWays(map, at.x, at.y, [&](std::uint32_t nx, std::uint32_t ny) {
      std::uint8_t& cell = cells[Index(nx, ny)];
      if (!Floor(map, nx, ny)) {
        See(map, nx, ny);
      } else if (!(cell & kRoomDone)) {
        cell |= kRoomDone;
        roomQueue.push_back({nx, ny, 1});
      }
    });
  }
  if (roomNext == roomQueue.size()) {
    roomQueue.clear();
    roomNext = 0;
  } else if (roomNext > roomCellsPerCall && roomNext * 2 > roomQueue.size()) {
    roomQueue.erase(roomQueue.begin(), roomQueue.begin() + static_cast<std::ptrdiff_t>(roomNext));
    roomNext = 0;
  }
  CastTorchLight(map);
}
