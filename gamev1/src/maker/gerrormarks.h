// gerrormarks.h -- the cells a failed load's message names, marked on the map
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gview.h"
#include "hge.h"

// A cell as a message names it; it may lie outside the grid.
struct GMarkedCell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const GMarkedCell&) const = default;
};

// The places of one error message: every point written "(X, Y)" (numbers as the compiler writes them:
// decimal with an optional sign, or hexadecimal after 0x), and for "from (X1, Y1) to (X2, Y2)" the line
// between the two. The compiler's messages put their places so: a wrong line direction, an invalid
// surface combination, a point outside the grid, and the dungeon language's errors alike.
struct GErrorMarks {
  std::vector<GMarkedCell> cells;
  // Pairs of cells joined by a line: cells[joins[i]] and cells[joins[i] + 1].
  std::vector<std::size_t> joins;
  // The grid the message names ("outside the W x H grid"); 0 x 0 when it names none.
  std::uint32_t gridWidth = 0;
  std::uint32_t gridHeight = 0;

  static GErrorMarks Parse(std::string_view message);
  bool Empty() const { return cells.empty(); }
  // The cell as it is drawn on a map of width x height: brought to the nearest cell of the grid.
  static GMarkedCell OnGrid(GMarkedCell cell, std::uint32_t width, std::uint32_t height);
  // Where a cell of the message is marked on a map of width x height: on the nearest cell of the grid
  // the message names first (the map on screen may be an older one of another size), then of the map's.
  GMarkedCell Place(GMarkedCell cell, std::uint32_t width, std::uint32_t height) const;
  // Red frames around the cells and red lines between the joined ones.
  void Draw(HGE* hge, const GViewAxis& columns, const GViewAxis& rows) const;
};
