// feature_rows.h -- lays a dungeon's passages, slopes and rooms, row by row, into what reaches each cell,
// and gives each cell the piece that shows it
#pragma once

#include <cstdint>
#include <vector>

#include "dungeon_reader.h"
#include "pieces.h"
#include "segments.h"

namespace dungeon {

// What the description draws into a cell, as a set of bits: the arms that straights and slope ends lay
// (Feature bits), the slopes' quarters (Feature bits) and kRoomCell for a cell inside a room. Since it
// is a set, the order of the lines does not matter.
constexpr std::uint16_t kRoomCell = 1u << 12;
// The first point of a slope, whose level side (left for a slope drawn rightwards, right for one drawn
// leftwards) is a free end: it opens only onto an arm, never onto another slope's quarter.
constexpr std::uint16_t kFreeLeft = 1u << 13;
constexpr std::uint16_t kFreeRight = 1u << 14;

// Draws the rows of a dungeon one after another, from the top, holding only the segments and rooms
// that cross the current row.
class FeatureRows {
 public:
  // segments and rooms lie inside a width x height grid and outlive this.
  FeatureRows(const gridwright::SegmentList& segments, const std::vector<Room>& rooms, std::uint32_t width,
              std::uint32_t height);

  // Draws row y into row (width entries, overwritten). Rows come from 0 upwards, each once.
  void DrawRow(std::uint32_t y, std::uint16_t* row);

 private:
  void Start(std::uint32_t y);
  void DrawDiagonal(const gridwright::Segment& s, std::uint32_t y, std::uint16_t* row) const;

  const gridwright::SegmentList& segments;
  const std::vector<Room>& rooms;
  std::uint32_t width;
  std::vector<std::uint32_t> segmentsByTop;  // segment indices by first row
  std::vector<std::uint32_t> roomsByTop;
  std::size_t nextSegment = 0;
  std::size_t nextRoom = 0;
  std::vector<std::uint32_t> active;       // the verticals and diagonals crossing the current row
  std::vector<std::uint32_t> activeRooms;
};

// What meets in cell x of a row (Feature bits), from its raw features and those of the rows above and
// below, as CodeRow reads them.
std::uint32_t CellFeatures(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down,
                           std::uint32_t width, std::uint32_t x);

// The tile codes of a row from its raw features and those of the rows above and below (rows of zeros
// beyond the grid): a side is open where an arm on either side of it, or two room cells, meet; a slope
// quarter's side is open where an arm meets it or where the next step of a slope goes on, and closed
// elsewhere (so two slope starts facing each other stay closed); a room cell has floor towards each corner whose
// three other cells are room too.
void CodeRow(const std::uint16_t* up, const std::uint16_t* row, const std::uint16_t* down, std::uint32_t width,
             std::uint8_t* codes, CodeCache& cache);

}  // namespace dungeon
