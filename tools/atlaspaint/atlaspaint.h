// atlaspaint.h -- paints the tile pictures of the map, and the objects' pictures, into one RGBA atlas
//
// The atlas has 4 columns of 64-texel pictures; tile code c sits in column c mod 4, row c div 4, and the
// object pictures follow the pieces (dungeon/atlas_slots.h). The 24 classic pieces fill the first 6 rows:
// each is drawn from its open sides, so any two pieces whose facing sides agree (both open or both closed)
// join without a seam, and the two diagonal pictures are painted whole across their 2 x 2 quarters
// (rising: 12 13 over 16 17; falling: 14 15 over 18 19). The dungeon pieces follow, each drawn from its
// features in the same way, so that it meets its neighbours as the classic pieces meet one another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dungeon/pieces.h"

namespace atlaspaint {

constexpr int kTile = 64;
constexpr int kColumns = 4;
constexpr int kRows = 6;                   // the classic pieces' rows
constexpr int kWidth = kColumns * kTile;   // 256
constexpr int kHeight = kRows * kTile;     // 384, the classic pieces' height
constexpr int kCodes = kColumns * kRows;   // 24 classic codes

// Open sides of a piece, as bits: the piece table's side ports (dungeon/pieces.h).
enum Side : unsigned { kLeft = dungeon::kLeft, kRight = dungeon::kRight, kUp = dungeon::kUp, kDown = dungeon::kDown };

// An RGBA image, row by row, one 0xAABBGGRR-ordered byte quadruple per pixel (R first in memory).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The height of the whole atlas: the rows of the pieces, then those of the object pictures.
int AtlasHeight();

// Paints the whole atlas, kWidth x AtlasHeight(): the pieces fully opaque, the objects over
// transparency (objectpaint.h). Deterministic: the same bytes every run.
Image PaintAtlas();

// Texel (x, y) of the picture of piece code as drawn from its features, x and y from -1 to kTile: the
// texels just outside a picture are what its shape continues into across each side.
std::array<std::uint8_t, 4> PieceTexel(int code, int x, int y);

// The program's icon: kIconCells x kIconCells atlas pieces forming a small closed dungeon.
constexpr int kIconCells = 4;
constexpr int kIconSize = kIconCells * kTile;  // 256

// The tile code shown in the icon's cell (column, row), each 0 to kIconCells - 1.
int IconCode(int column, int row);

// Paints the icon, kIconSize x kIconSize, from the atlas's pieces.
Image PaintIcon();

}  // namespace atlaspaint
