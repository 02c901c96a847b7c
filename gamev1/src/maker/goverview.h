// goverview.h -- the overview picture of a map: one texel per cell, or per block of cells on a huge map
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "gview.h"
#include "hge.h"

class GMap;

// The picture's texels before they become a texture: made on the loading thread, uploaded on the
// frame loop's.
struct GOverviewPixels {
  std::uint32_t width = 0;   // texels
  std::uint32_t height = 0;
  std::uint32_t block = 1;   // cells per texel along each axis
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB row by row
  // The same picture halved again and again (blocks of 2 x 2 texels, any passage showing), for cell
  // sizes at which a texel of this one would be less than a pixel and be skipped on screen.
  std::vector<GOverviewPixels> coarser;
};

// The colour of a tile code in the overview: rock dark, passages and floors light, as the atlas paints
// them.
std::uint32_t GOverviewColor(std::uint32_t code);

// Makes the picture of the map's cells. A map wider or higher than maxSide cells gets one texel for
// each block x block cells, block the smallest power of two that fits it; a block that holds any
// passage shows as passage, so thin passages stay in view; its coarser pictures go down to one texel.
// Touches neither the engine nor the game. Once cancel is set, the picture is left unfinished.
GOverviewPixels GMakeOverview(const GMap& map, std::uint32_t maxSide, const std::atomic<bool>* cancel = nullptr);
// The picture of a map of width x height cells that are all rock, made without reading any cell.
GOverviewPixels GRockOverview(std::uint32_t width, std::uint32_t height, std::uint32_t maxSide);
// Makes the picture's coarser pictures anew from its texels.
void GAddCoarserOverviews(GOverviewPixels& picture);

// The texture made from the picture, drawn where the map lies on the screen at cell sizes below 8.
class GOverview {
 public:
  explicit GOverview(HGE* hge) : hge(hge) {}
  ~GOverview() { Free(); }
  GOverview(const GOverview&) = delete;
  GOverview& operator=(const GOverview&) = delete;

  // Replaces the texture with one made from the picture; an empty picture leaves none.
  void Take(const GOverviewPixels& picture);
  bool Ready() const { return !levels.empty(); }
  // Draws the part of the map on screen as one quad, from the finest picture whose texels are at least a
  // pixel wide.
  void Draw(const GViewAxis& columns, const GViewAxis& rows) const;

 private:
  struct Level {
    HTEXTURE texture = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t block = 1;
  };
  void Free();

  HGE* hge;
  std::vector<Level> levels;  // finest first
};
