// ggridlines.h -- the overlay's grid lines, drawn as two stretched strips rather than a quad a line
#pragma once

#include <cstdint>

#include "gview.h"
#include "hge.h"

// A strip one texel thick with a line texel every `period` texels, made once for a period and screen:
// stretched across the map it draws every line of one direction with one quad, so a frame with the
// grid costs hardly more than one without. Periods that are no whole number of pixels (cells smaller
// than one pixel) are drawn a quad a line.
class GGridLines {
 public:
  explicit GGridLines(HGE* hge) : hge(hge) {}
  ~GGridLines();
  GGridLines(const GGridLines&) = delete;
  GGridLines& operator=(const GGridLines&) = delete;

  // Lines every step cells over the part of the map on screen.
  void Draw(const GViewAxis& columns, const GViewAxis& rows, std::int64_t step, std::uint32_t color);

 private:
  // The strips for this period and screen, made when either changed; false when none can be made.
  bool Prepare(std::uint32_t period, std::uint32_t sw, std::uint32_t sh, std::uint32_t color);
  void Free();
  void DrawQuads(const GViewAxis& columns, const GViewAxis& rows, std::int64_t step, std::uint32_t color);

  HGE* hge;
  HTEXTURE across = 0;  // (sw + period) x 1: the vertical lines
  HTEXTURE down = 0;    // 1 x (sh + period): the horizontal lines
  std::uint32_t period = 0, width = 0, height = 0, color = 0;
};
