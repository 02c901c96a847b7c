// gdraw.h -- untextured shapes for the maker's view and the explorer: filled quads and rectangles, frames,
// lines
#pragma once

#include <cstdint>

#include "hge.h"

// Puts the quad's four vertices at corners, in the order the engine draws them, all in one colour.
inline void GSetCorners(hgeQuad& quad, const float corners[4][2], std::uint32_t color) {
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = corners[i][0];
    quad.v[i].y = corners[i][1];
    quad.v[i].col = color;
  }
}

// A quad of four corners in one colour.
void GFillQuad(HGE* hge, const float corners[4][2], std::uint32_t color);
// A rectangle in one colour.
void GFillRect(HGE* hge, float left, float top, float right, float bottom, std::uint32_t color);
// The outline of a rectangle, width pixels thick, inside its edges.
void GDrawFrame(HGE* hge, float left, float top, float right, float bottom, float width, std::uint32_t color);
// A straight line width pixels thick from (x1, y1) to (x2, y2).
void GDrawLine(HGE* hge, float x1, float y1, float x2, float y2, float width, std::uint32_t color);
