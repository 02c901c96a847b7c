// gzoom.cpp -- the zoom levels and the centre that keeps a point in place
#include "gzoom.h"

#include <algorithm>
#include <cmath>

float GZoom::CellPixelsAt(int level) { return std::ldexp(64.0f, -level); }

int GZoom::DeepestLevel(std::uint32_t width, std::uint32_t height, std::uint32_t sw, std::uint32_t sh) {
  int deepest = kOnePixel;
  // A map that fits at one pixel a cell stays at level 6; 1000 x 1000 cells on 800 x 600 need
  // level 7, where each side takes 500 pixels.
  while (deepest < kDeepestPossible &&
         (width * static_cast<double>(CellPixelsAt(deepest)) > sw ||
          height * static_cast<double>(CellPixelsAt(deepest)) > sh))
    ++deepest;
  return deepest;
}

bool GZoom::Step(int steps, int deepest, const GViewAxis& columns, const GViewAxis& rows, float px, float py,
                 float* cx, float* cy) {
  // The inner max keeps clamp's upper bound from falling below 0, which would be undefined.
  const int wanted = std::clamp(level - steps, 0, std::max(deepest, 0));
  if (wanted == level) return false;
  // Taken before level changes, because columns and rows still describe the old cell size.
  const double cellX = columns.CellAt(px), cellY = rows.CellAt(py);
  level = wanted;
  *cx = GCenterKeeping(cellX, px, columns.screen, CellPixels());
  *cy = GCenterKeeping(cellY, py, rows.screen, CellPixels());
  return true;
}

void GZoom::SetLevel(int wanted, int deepest) { level = std::clamp(wanted, 0, std::max(deepest, 0)); }
