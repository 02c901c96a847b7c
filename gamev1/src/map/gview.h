// gview.h -- where the map lies on the screen at any cell size: the one mapping of cells to pixels
#pragma once

#include <cstdint>

// One axis of the view: the screen has `screen` pixels, the map `cells` cells of `cellPixels` pixels
// each (a power of two, 64 by default, below 1 when zoomed far out), and the camera centre lies at
// `center` cells. A map that fits on the screen is shown whole and centred, whatever the centre; a
// larger one puts map pixel trunc(center x cellPixels) at the screen's middle, computed in 32-bit
// unsigned arithmetic as the drawing always has.
struct GViewAxis {
  std::uint32_t screen = 0;
  std::uint32_t cells = 0;
  float cellPixels = 64.0f;
  float center = 0.0f;

  // Whether other maps cells to pixels as this one does: the same screen, cells, cell size and centre.
  bool SameAs(const GViewAxis& other) const {
    return screen == other.screen && cells == other.cells && cellPixels == other.cellPixels && center == other.center;
  }
  // Whether the whole axis of the map fits on the screen.
  bool Fits() const;
  // The screen position of the map's first pixel (the left or top edge of cell 0). The fields are
  // not to be changed once it has been asked.
  std::int64_t Origin() const {
    if (!known) origin = ComputeOrigin(), known = true;
    return origin;
  }
  // The screen position of a point of the map, in cells.
  double ScreenOf(double cell) const { return static_cast<double>(Origin()) + cell * cellPixels; }
  // The map point, in cells, at a screen position.
  double CellAt(double pixel) const { return (pixel - static_cast<double>(Origin())) / cellPixels; }

  std::int64_t ComputeOrigin() const;
  // Worked out at the first question: an axis lives for one frame and is asked many times. Set by
  // Origin alone.
  mutable std::int64_t origin = 0;
  mutable bool known = false;
};

// The centre, in cells, that puts the map point `cell` at screen position `pixel` at this cell size:
// what a zoom keeps under the pointer.
float GCenterKeeping(double cell, double pixel, std::uint32_t screen, float cellPixels);
