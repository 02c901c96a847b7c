// features.h -- lays a dungeon's passages, slopes and rooms into what reaches each cell, then gives each
// cell the piece that shows it
#pragma once

#include <cstdint>
#include <vector>

#include "dungeon_reader.h"
#include "pieces.h"
#include "segments.h"

namespace dungeon {

// What the description draws into each cell, as a set: the straights' and slope ends' arms, the slopes'
// quarters and the rooms' cells. Since it is a set, the order of the lines does not matter.
class FeatureGrid {
 public:
  FeatureGrid(std::uint32_t width, std::uint32_t height);

  void DrawSegment(const gridwright::Segment& segment);
  void DrawRoom(const Room& room);

  // The tile code of every cell, row by row, into cells (width x height bytes).
  void Codes(std::uint8_t* cells) const;

 private:
  static constexpr std::uint16_t kRoomCell = 1u << 12;

  std::uint16_t& At(std::uint32_t x, std::uint32_t y) { return raw[std::size_t(y) * width + x]; }
  void CodeRow(std::uint32_t y, std::uint8_t* row, CodeCache& cache) const;

  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint16_t> raw;  // Feature bits of the arms and quarters, and kRoomCell
};

}  // namespace dungeon
