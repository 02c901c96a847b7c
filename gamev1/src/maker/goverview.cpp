// goverview.cpp -- the overview picture: made from the cells, uploaded once, drawn as one quad
#include "goverview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "gcells.h"
#include "gmap.h"
#include "dungeon/pieces.h"

namespace {

constexpr std::uint32_t kRock = 0xFF4A4A4A;
constexpr std::uint32_t kPassage = 0xFFC8B48C;

bool IsOpen(std::uint32_t code) {
  const dungeon::Piece& piece = dungeon::PieceOf(static_cast<std::uint8_t>(code < 256 ? code : 0));
  return piece.ports != 0 || piece.floor;
}

// The visible texels of one axis: [first, last) in texels and where the first one starts on screen.
struct TexelSpan {
  double first = 0.0;
  double last = 0.0;
  double screen = 0.0;
  double texelPixels = 0.0;
};

TexelSpan VisibleTexels(const GViewAxis& axis, std::uint32_t texels, std::uint32_t block) {
  TexelSpan span;
  span.texelPixels = static_cast<double>(axis.cellPixels) * block;
  const double origin = static_cast<double>(axis.Origin());
  span.first = std::clamp(std::floor(-origin / span.texelPixels), 0.0, static_cast<double>(texels));
  span.last = std::clamp(std::ceil((axis.screen - origin) / span.texelPixels), 0.0, static_cast<double>(texels));
  // The last texel of a map whose size is no multiple of the block is only partly map.
  span.screen = origin + span.first * span.texelPixels;
  return span;
}

// The picture at twice the block: a texel is passage when any of its 2 x 2 finer ones is.
GOverviewPixels Halved(const GOverviewPixels& finer) {
  GOverviewPixels picture;
  picture.block = finer.block * 2;
  picture.width = (finer.width + 1) / 2;
  picture.height = (finer.height + 1) / 2;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, kRock);
  for (std::uint32_t y = 0; y < finer.height; ++y) {
    const std::uint32_t* from = &finer.pixels[static_cast<std::size_t>(y) * finer.width];
    std::uint32_t* to = &picture.pixels[static_cast<std::size_t>(y / 2) * picture.width];
    for (std::uint32_t x = 0; x < finer.width; ++x)
      if (from[x] == kPassage) to[x / 2] = kPassage;
  }
  return picture;
}

// Maps smaller than this are painted on the calling thread alone; more threads than this only queue on
// the memory bus.
constexpr std::uint64_t kCellsPerPainter = std::uint64_t{1} << 22;
constexpr unsigned kMostPainters = 8;

// The map's rows [first, last) painted into the picture: a texel is passage when any of its cells is.
void PaintRows(const GMap& map, GOverviewPixels& picture, const std::uint32_t* colors, std::uint32_t first,
               std::uint32_t last, const std::atomic<bool>* cancel) {
  const std::uint32_t w = map.GetWidth(), block = picture.block;
  for (std::uint32_t y = first; y < last; ++y) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return;
    std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(y / block) * picture.width];
    const GCell* cells = &map.GetCell(0, y);
    if (block == 1) {
      for (std::uint32_t x = 0; x < w; ++x) row[x] = colors[cells[x].tile & 0xFF];
      continue;
    }
    for (std::uint32_t x = 0; x < w; ++x) {
      if (colors[cells[x].tile & 0xFF] == kPassage) row[x / block] = kPassage;
    }
  }
}

// The finest picture alone, all rock.
GOverviewPixels RockPicture(std::uint32_t width, std::uint32_t height, std::uint32_t maxSide) {
  GOverviewPixels picture;
  if (width == 0 || height == 0 || maxSide == 0) return picture;
  while ((width + picture.block - 1) / picture.block > maxSide || (height + picture.block - 1) / picture.block > maxSide)
    picture.block *= 2;
  picture.width = (width + picture.block - 1) / picture.block;
  picture.height = (height + picture.block - 1) / picture.block;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, kRock);
  return picture;
}

}  // namespace

std::uint32_t GOverviewColor(std::uint32_t code) { return IsOpen(code) ? kPassage : kRock; }

GOverviewPixels GRockOverview(std::uint32_t width, std::uint32_t height, std::uint32_t maxSide) {
  GOverviewPixels picture = RockPicture(width, height, maxSide);
  if (!picture.pixels.empty()) GAddCoarserOverviews(picture);
  return picture;
}

void GAddCoarserOverviews(GOverviewPixels& picture) {
  picture.coarser.clear();
  for (const GOverviewPixels* finer = &picture; std::max(finer->width, finer->height) > 1;
       finer = &picture.coarser.back())
    picture.coarser.push_back(Halved(*finer));
}

GOverviewPixels GMakeOverview(const GMap& map, std::uint32_t maxSide, const std::atomic<bool>* cancel) {
  const std::uint32_t w = map.GetWidth(), h = map.GetHeight();
  GOverviewPixels picture = RockPicture(w, h, maxSide);
  if (picture.pixels.empty()) return picture;
  std::uint32_t colors[256];
  for (std::uint32_t code = 0; code < 256; ++code) colors[code] = GOverviewColor(code);
  // Reading every cell of a large map is the loading thread's longest wait after the load itself: the
  // texel rows are shared out, so that no two threads write one.
  const std::uint64_t cells = std::uint64_t{w} * h;
  const unsigned painters =
      cells < kCellsPerPainter ? 1u : std::min(GLoadingThreads(), kMostPainters);
  const std::uint64_t rowsEach = std::uint64_t{(picture.height + painters - 1) / painters} * picture.block;
  std::vector<std::thread> others;
  for (std::uint64_t first = rowsEach; first < h; first += rowsEach) {
    const auto last = static_cast<std::uint32_t>(std::min<std::uint64_t>(h, first + rowsEach));
    others.emplace_back([&map, &picture, &colors, first, last, cancel] {
      GLowerThreadPriority();
      PaintRows(map, picture, colors, static_cast<std::uint32_t>(first), last, cancel);
    });
  }
  PaintRows(map, picture, colors, 0, static_cast<std::uint32_t>(std::min<std::uint64_t>(h, rowsEach)), cancel);
  for (std::thread& other : others) other.join();
  if (cancel && cancel->load(std::memory_order_relaxed)) return picture;
  GAddCoarserOverviews(picture);
  return picture;
}

void GOverview::Free() {
  for (const Level& level : levels)
    if (level.texture) hge->Texture_Free(level.texture);
  levels.clear();
}

// A level whose texture cannot be made ends the chain: the finer ones still draw.
void GOverview::Take(const GOverviewPixels& picture) {
  Free();
  if (picture.pixels.empty()) return;
  const auto take = [&](const GOverviewPixels& p) {
    const HTEXTURE texture = hge->Texture_Create(static_cast<int>(p.width), static_cast<int>(p.height), p.pixels.data());
    if (texture) levels.push_back({texture, p.width, p.height, p.block});
    return texture != 0;
  };
  if (!take(picture)) return;
  for (const GOverviewPixels& coarser : picture.coarser)
    if (!take(coarser)) return;
}

void GOverview::Draw(const GViewAxis& columns, const GViewAxis& rows) const {
  if (levels.empty()) return;
  std::size_t chosen = 0;
  while (chosen + 1 < levels.size() && columns.cellPixels * static_cast<float>(levels[chosen].block) < 1.0f) ++chosen;
  const auto& [texture, width, height, block] = levels[chosen];
  const TexelSpan u = VisibleTexels(columns, width, block);
  const TexelSpan v = VisibleTexels(rows, height, block);
  if (u.last <= u.first || v.last <= v.first) return;
  const float left = static_cast<float>(u.screen);
  const float top = static_cast<float>(v.screen);
  const float right = static_cast<float>(u.screen + (u.last - u.first) * u.texelPixels);
  const float bottom = static_cast<float>(v.screen + (v.last - v.first) * v.texelPixels);
  const float uL = static_cast<float>(u.first / width), uR = static_cast<float>(u.last / width);
  const float vT = static_cast<float>(v.first / height), vB = static_cast<float>(v.last / height);
  hgeQuad quad;
  const float corners[4][4] = {{left, top, uL, vT}, {right, top, uR, vT}, {right, bottom, uR, vB}, {left, bottom, uL, vB}};
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = corners[i][0];
    quad.v[i].y = corners[i][1];
    quad.v[i].tx = corners[i][2];
    quad.v[i].ty = corners[i][3];
    quad.v[i].z = 0.2f;
  }
  quad.tex = texture;
  hge->Gfx_RenderQuad(&quad);
}
