// gzoom.h -- the map maker's zoom: a cell's size on screen, halved or doubled around a point that stays
#pragma once

#include <cstdint>

#include "gview.h"

// The zoom levels: level 0 draws a cell 64 pixels square, each level halves it down to 1 pixel at
// level 6. Further levels (1/2, 1/4, ... pixel) exist only as far as a map needs them to fit on the
// screen whole.
class GZoom {
 public:
  static constexpr int kOnePixel = 6;
  // A grid side is at most 65535 cells: 2^-16 pixel a cell fits any of them on a screen of one pixel.
  static constexpr int kDeepestPossible = kOnePixel + 16;

  int Level() const { return level; }
  float CellPixels() const { return CellPixelsAt(level); }
  static float CellPixelsAt(int level);
  // The deepest level for a map of width x height cells on a screen of sw x sh pixels.
  static int DeepestLevel(std::uint32_t width, std::uint32_t height, std::uint32_t sw, std::uint32_t sh);

  // Moves by steps levels (positive zooms in: larger cells), within 0 and deepest. Keeps the map point
  // under screen pixel (px, py) of the view (columns, rows at this level) there: the centre (cx, cy),
  // in cells, is changed to match. Returns whether the level changed.
  bool Step(int steps, int deepest, const GViewAxis& columns, const GViewAxis& rows, float px, float py, float* cx,
            float* cy);
  // Sets the level as it is remembered, within 0 and deepest.
  void SetLevel(int wanted, int deepest);

 private:
  int level = 0;
};
