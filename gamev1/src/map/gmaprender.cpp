// gmaprender.cpp -- the map's tile atlas, the camera bounds and the drawing of the visible cells
#include <algorithm>
#include <cstdint>
#include <string>

#include "dungeon/atlas_slots.h"
#include "gcore.h"
#include "gexception.h"
#include "gmap.h"
#include "gview.h"

namespace {

constexpr float kQuadZ = 0.2f;
// How far inside the map's edges the screen's edges are kept, in cells.
constexpr float kEdgeMargin = 0.01f;

// The picture of atlas slot t, scaled to the cell it is drawn in.
void BuildQuad(hgeQuad& quad, HTEXTURE texture, int t, std::uint32_t width, std::uint32_t height) {
  const dungeon::AtlasRect rect = dungeon::AtlasSlotRect(t, width, height);
  const float corners[4][2] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
  for (int i = 0; i < 4; ++i) {
    quad.v[i].col = 0xFFFFFFFF;
    quad.v[i].z = kQuadZ;
    quad.v[i].tx = corners[i][0];
    quad.v[i].ty = corners[i][1];
  }
  quad.tex = texture;
  quad.blend = BLEND_DEFAULT;
}

// Four columns of pictures at least one texel wide, and six rows of pictures as high as a column is
// wide. The game goes on with a smaller atlas; its tiles then show parts of the texture or nothing.
bool HoldsAllTiles(std::uint64_t width, std::uint64_t height) {
  return width >= dungeon::kAtlasColumns && 2 * height >= 3 * width;
}

// The cells [first, last] of one axis that the screen shows, and the screen position of the first.
struct Span {
  std::int64_t first;
  std::int64_t last;
  float screen;
};

// The cell holding map pixel p, rounding down also before the map.
std::int64_t CellOf(std::int64_t p, std::int64_t size) { return p >= 0 ? p / size : -((-p + size - 1) / size); }

// The cells of one axis of the view that the screen shows. A map that fits on the screen is drawn
// whole; a larger one shows the span [edge, edge + 2 * (screen div 2)] in map pixels. Read as signed,
// the edge lies before the map only for a centre the clamp has not seen, and the cells outside the
// grid are then cut off rather than read.
Span CellSpan(const GViewAxis& axis, std::int64_t size) {
  const std::int64_t origin = axis.Origin();
  if (axis.Fits()) return {0, static_cast<std::int64_t>(axis.cells) - 1, static_cast<float>(origin)};
  const std::int64_t edge = -origin;
  Span span{CellOf(edge, size), CellOf(edge + 2 * static_cast<std::int64_t>(axis.screen / 2), size), 0.0f};
  span.first = std::max<std::int64_t>(span.first, 0);
  span.last = std::min<std::int64_t>(span.last, static_cast<std::int64_t>(axis.cells) - 1);
  span.screen = static_cast<float>(span.first * size - edge);
  return span;
}

}  // namespace

void GMap::LoadTexture() {
  std::string error;
  if (!ReloadTexture(error)) throw GException("Cannot load map texture");
}

// The texture in use is given back only once the new one has loaded.
bool GMap::ReloadTexture(std::string& error) {
  HGE* hge = GCore::Instance()->GetHGE();
  const std::string path = "data\\" + GCore::Instance()->mapTexture;
  const HTEXTURE loaded = hge->Texture_Load(path.c_str(), 0, false);
  if (loaded == 0) {
    error = "Cannot load map texture " + path + ": " + hge->System_GetErrorMessage();
    return false;
  }
  if (texture != 0) hge->Texture_Free(texture);
  texture = loaded;
  const std::uint32_t width = static_cast<std::uint32_t>(hge->Texture_GetWidth(texture, false));
  const std::uint32_t height = static_cast<std::uint32_t>(hge->Texture_GetHeight(texture, false));
  if (!HoldsAllTiles(width, height)) {
    hge->System_Log("Map texture %s is %u x %u texels, too small for 24 tiles: it needs at least 4 wide "
                    "and 1.5 times as high as wide.", path.c_str(), width, height);
  }
  drawnCodes = std::max(tileCount, dungeon::PieceCount());
  tileQuads = std::make_unique<hgeQuad[]>(drawnCodes);
  for (int t = 0; t < drawnCodes; ++t) BuildQuad(tileQuads[t], texture, t, width, height);
  objectQuads = std::make_unique<hgeQuad[]>(dungeon::kObjectKinds);
  for (int kind = 0; kind < dungeon::kObjectKinds; ++kind) {
    BuildQuad(objectQuads[kind], texture, dungeon::ObjectSlot(static_cast<dungeon::ObjectKind>(kind)), width, height);
  }
  UseAtlasOrFallbacks(width, height);
  return true;
}

// Each test compares in double and each assignment rounds to float; the far-edge tests come last,
// so on a map smaller than the screen its right and bottom edges stay in view.
void GMap::ClampCenter(float* x, float* y) const {
  const GCore* core = GCore::Instance();
  const std::uint32_t sw = static_cast<std::uint32_t>(core->GetScreenWidth());
  const std::uint32_t sh = static_cast<std::uint32_t>(core->GetScreenHeight());
  const double cell = viewCellSize;
  const double halfW = static_cast<float>(sw / cell / 2.0);
  const double halfH = static_cast<float>(sh / cell / 2.0);
  const double m = kEdgeMargin;
  if (*x - halfW < m) *x = static_cast<float>(halfW + m);
  if (*y - halfH < m) *y = static_cast<float>(halfH + m);
  if (gridWidth - m < *x + halfW) *x = static_cast<float>(gridWidth - halfW - m);
  if (gridHeight - m < *y + halfH) *y = static_cast<float>(gridHeight - halfH - m);
}

// Drawn at the view's cell size, a whole number of pixels; the atlas pictures are scaled to it.
void GMap::Render(float x, float y, const GCellMask* mask) {
  if (!tileQuads || viewCellSize < 1.0f) return;
  if (mask && (mask->width != gridWidth || mask->height != gridHeight || !mask->shown)) mask = nullptr;
  const GCore* core = GCore::Instance();
  const auto sw = static_cast<std::uint32_t>(core->GetScreenWidth());
  const auto sh = static_cast<std::uint32_t>(core->GetScreenHeight());
  const auto size = static_cast<std::int64_t>(viewCellSize);
  const float step = static_cast<float>(size);
  const Span columns = CellSpan(GViewAxis{sw, gridWidth, viewCellSize, x}, size);
  const Span rows = CellSpan(GViewAxis{sh, gridHeight, viewCellSize, y}, size);
  HGE* hge = core->GetHGE();
  float sy = rows.screen;
  for (std::int64_t r = rows.first; r <= rows.last; ++r, sy += step) {
    float sx = columns.screen;
    for (std::int64_t c = columns.first; c <= columns.last; ++c, sx += step) {
      if (mask && mask->shown[static_cast<std::size_t>(r) * gridWidth + static_cast<std::size_t>(c)] == 0) continue;
      const GCell& cell = GetCell(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r));
      const std::uint32_t t = cell.tile;
      if (t >= static_cast<std::uint32_t>(drawnCodes)) continue;
      hgeQuad& quad = tileQuads[t];
      const float corners[4][2] = {{sx, sy}, {sx + step, sy}, {sx + step, sy + step}, {sx, sy + step}};
      for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
      }
      hge->Gfx_RenderQuad(&quad);
      if (cell.headId != 0) DrawObjects(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r), sx, sy, step);
    }
  }
}

void GMap::ScreenOf(float x, float y, float mapX, float mapY, float* sx, float* sy) const {
  const GCore* core = GCore::Instance();
  const auto sw = static_cast<std::uint32_t>(core->GetScreenWidth());
  const auto sh = static_cast<std::uint32_t>(core->GetScreenHeight());
  *sx = static_cast<float>(GViewAxis{sw, gridWidth, viewCellSize, x}.ScreenOf(mapX));
  *sy = static_cast<float>(GViewAxis{sh, gridHeight, viewCellSize, y}.ScreenOf(mapY));
}
