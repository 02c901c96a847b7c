// gdraw.cpp -- untextured shapes as quads of texture 0
#include "gdraw.h"

#include <cmath>

void GFillQuad(HGE* hge, const float corners[4][2], std::uint32_t color) {
  hgeQuad quad;
  GSetCorners(quad, corners, color);
  hge->Gfx_RenderQuad(&quad);
}

void GFillRect(HGE* hge, float left, float top, float right, float bottom, std::uint32_t color) {
  // Corners run round the edge from the top left, since GFillQuad passes them on in the order
  // given.
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  GFillQuad(hge, corners, color);
}

void GDrawFrame(HGE* hge, float left, float top, float right, float bottom, float width, std::uint32_t color) {
  GFillRect(hge, left, top, right, top + width, color);
  GFillRect(hge, left, bottom - width, right, bottom, color);
  // The sides fit between the top and bottom bars, so no corner pixel is blended twice in a
  // translucent colour: height 10 and width 2 give sides from 2 to 8.
  GFillRect(hge, left, top + width, left + width, bottom - width, color);
  GFillRect(hge, right - width, top + width, right, bottom - width, color);
}

void GDrawLine(HGE* hge, float x1, float y1, float x2, float y2, float width, std::uint32_t color) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Coinciding ends draw nothing; the divisions below need a nonzero length.
  if (length <= 0.0f) return;
  // Half the width across the line, on each side.
  const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  // From (0, 0) to (10, 0) at width 2, the offset is (0, 1) and the corners are (0, 1), (10, 1),
  // (10, -1), (0, -1).
  const float corners[4][2] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  GFillQuad(hge, corners, color);
}
