// gfog.h -- what the explorer has seen: one byte per cell, revealed along passages, through rooms and by torches
#pragma once

#include <cstdint>
#include <vector>

#include "gmap.h"

class GFog {
 public:
  // How far the explorer sees along open passages, and how far a seen torch lights, in steps.
  static constexpr int sightSteps = 6;
  static constexpr int torchSteps = 3;
  // The most room cells one call of Reveal or Spread goes through: a huge room shows over many frames,
  // the cells nearest the explorer first, rather than holding one frame for seconds.
  static constexpr std::size_t roomCellsPerCall = std::size_t{1} << 16;

  // Starts over on this map: nothing seen. Counts the walkable cells.
  void Reset(const GMap& map);
  // Everything seen from (x, y): the cells within sightSteps steps along open ways, the whole room when
  // (x, y) is room floor, and what each torch seen lights. A closed door is seen but not seen through.
  // The rock and walls around a seen walkable cell show with it. A room larger than roomCellsPerCall
  // cells is shown further by Spread.
  void Reveal(const GMap& map, std::uint32_t x, std::uint32_t y);
  // Goes on showing the rooms entered, up to roomCellsPerCall of their cells. Once a frame.
  void Spread(const GMap& map);
  // Whether a room entered is not shown whole yet.
  bool Spreading() const { return roomNext < roomQueue.size(); }

  bool Seen(std::uint32_t x, std::uint32_t y) const { return cells[Index(x, y)] != 0; }
  // The mask the map's drawing takes: a cell is drawn when its byte is not 0.
  GCellMask Mask() const { return {cells.data(), width, height}; }
  std::uint64_t WalkableCells() const { return walkable; }
  std::uint64_t SeenWalkable() const { return seenWalkable; }
  // The share of walkable cells seen, in whole percent rounded down; 0 on a map without any.
  int SeenPercent() const;

 private:
  enum Bits : std::uint8_t { kSeen = 1, kRoomDone = 2, kTorchLit = 4 };
  struct Step {
    std::uint32_t x, y;
    int steps;
  };

  std::size_t Index(std::uint32_t x, std::uint32_t y) const { return static_cast<std::size_t>(y) * width + x; }
  void See(const GMap& map, std::uint32_t x, std::uint32_t y);
  void SeeAround(const GMap& map, std::uint32_t x, std::uint32_t y);
  void Sight(const GMap& map, std::uint32_t x, std::uint32_t y, int steps);
  void Room(const GMap& map, std::uint32_t x, std::uint32_t y);
  void CastTorchLight(const GMap& map);

  std::vector<std::uint8_t> cells;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t walkable = 0;
  std::uint64_t seenWalkable = 0;
  // Torches seen whose light is still to be cast.
  std::vector<Step> torches;
  // Scratch of one search, kept to spare an allocation per step.
  std::vector<Step> queue;
  std::vector<std::size_t> visited;
  // The floor cells of rooms entered still to be shown, in the order found (the nearest first), from
  // roomNext on.
  std::vector<Step> roomQueue;
  std::size_t roomNext = 0;
};
