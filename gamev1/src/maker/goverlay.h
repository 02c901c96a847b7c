// goverlay.h -- the map maker's overlay: the cell under the pointer, grid lines, column and row numbers
#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "ggridlines.h"
#include "gtextquads.h"
#include "gview.h"
#include "hge.h"

class GMap;
class hgeFont;

// The text of the overlay's line for the pointer at screen pixel (px, py): "Cell: X, Y  code N name",
// the name left out for a code no piece has, or "Cell: -" off the map.
std::string GCellLine(const GMap& map, const GViewAxis& columns, const GViewAxis& rows, float px, float py);

// What the overlay draws each frame, kept from frame to frame where it can be.
class GOverlay {
 public:
  explicit GOverlay(HGE* hge) : hge(hge), lines(hge) {}

  // Lines between the cells (or between every 10th, 100th, ... cell when cells are too small for
  // them) and the numbers of every 10th (or 100th, ...) column and row along the screen's top and
  // left edges. Numbers that would fall under the text in the top-left corner are left out.
  void DrawGrid(hgeFont* font, const GViewAxis& columns, const GViewAxis& rows, float textRight, float textBottom);
  // Draws GCellLine at (x, y), formatted again only when the cell or its code changed.
  void DrawCellLine(hgeFont& font, float x, float y, const GMap& map, const GViewAxis& columns, const GViewAxis& rows,
                    float px, float py);

 private:
  HGE* hge;
  GGridLines lines;
  // The cell the line names (-2, -2 off the map; -1 before the first frame) and the code it has.
  std::int64_t lineX = -1, lineY = -1;
  std::uint32_t lineCode = 0;
  GTextQuads cellText;
  // A number along the edges: it stays in its slot from frame to frame while the view scrolls a little.
  struct Label {
    std::int64_t number = -1;  // the number quads hold; -1 before the first
    GTextQuads quads;
  };
  std::vector<Label> labels;  // one for each number drawn, in drawing order
};
