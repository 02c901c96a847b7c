// ggridlines.cpp -- the grid lines from two strips of texels
#include "ggridlines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdraw.h"

namespace {

// A strip of length texels with the colour on every multiple of period, clear between.
std::vector<std::uint32_t> Strip(std::uint32_t length, std::uint32_t period, std::uint32_t color) {
  std::vector<std::uint32_t> texels(length, 0);
  // Index 0 is coloured too, so a period of 64 marks texels 0, 64, 128 and so on; the period must
  // be at least 1 for the loop to advance.
  for (std::uint32_t i = 0; i < length; i += period) texels[i] = color;
  return texels;
}

// The texel of a strip that screen pixel 0 shows, so that the lines fall on origin + k x period.
double StripStart(std::int64_t origin, std::uint32_t period) {
  const std::int64_t p = period;
  std::int64_t offset = origin % p;
  // The remainder takes the sign of a negative origin: -130 % 64 is -2, raised here to 62, which
  // is the first pixel on screen with a line.
  if (offset < 0) offset += p;
  // The result lies in 1..p, so a strip one period longer than the screen never runs out. With
  // offset 62, pixel 0 shows texel 2 and pixel 62 shows texel 64, a line.
  return static_cast<double>(p - offset);
}

}  // namespace

GGridLines::~GGridLines() { Free(); }

void GGridLines::Free() {
  if (across) hge->Texture_Free(across);
  if (down) hge->Texture_Free(down);
  // Zeroed handles keep a later Free from releasing the same textures twice, and make Prepare
  // build again.
  across = down = 0;
}

bool GGridLines::Prepare(std::uint32_t wanted, std::uint32_t sw, std::uint32_t sh, std::uint32_t lineColor) {
  // The colour is baked into the texels, so a new colour rebuilds the strips just as a new period
  // or screen size does.
  if (across && wanted == period && sw == width && sh == height && lineColor == color) return true;
  Free();
  period = wanted, width = sw, height = sh, color = lineColor;
  // The temporary vector lives until the end of this statement, so its texels stay valid
  // throughout the call.
  across = hge->Texture_Create(static_cast<int>(sw + wanted), 1, Strip(sw + wanted, wanted, lineColor).data());
  down = hge->Texture_Create(1, static_cast<int>(sh + wanted), Strip(sh + wanted, wanted, lineColor).data());
  return across && down;
}

void GGridLines::Draw(const GViewAxis& columns, const GViewAxis& rows, std::int64_t step, std::uint32_t lineColor) {
  const double periodPixels = static_cast<double>(step) * columns.cellPixels;
  // Prepare runs only once the period has proved whole and within the limit: 3 cells of 0.5 pixels
  // give 1.5 and go to the quads, 10 give 5 and use the strips.
  if (periodPixels != std::floor(periodPixels) || periodPixels > 65536 ||
      !Prepare(static_cast<std::uint32_t>(periodPixels), columns.screen, rows.screen, lineColor)) {
    DrawQuads(columns, rows, step, lineColor);
    return;
  }
  const float left = static_cast<float>(std::max(0.0, columns.ScreenOf(0)));
  // The extra pixel leaves room for the line that closes the map at its last edge.
  const float right = static_cast<float>(std::min<double>(columns.screen, columns.ScreenOf(columns.cells) + 1));
  const float top = static_cast<float>(std::max(0.0, rows.ScreenOf(0)));
  const float bottom = static_cast<float>(std::min<double>(rows.screen, rows.ScreenOf(rows.cells) + 1));
  if (right <= left || bottom <= top) return;
  const double startX = StripStart(columns.Origin(), period), startY = StripStart(rows.Origin(), period);
  const double spanX = width + period, spanY = height + period;
  // One screen pixel advances one texel, which keeps lines a pixel wide: with width 1920, period
  // 64 and startX 54, x = 10 gives 64/1984, the line at texel 64.
  const auto u = [&](float x) { return static_cast<float>((startX + x) / spanX); };
  const auto v = [&](float y) { return static_cast<float>((startY + y) / spanY); };
  // The corners share two x and two y: two texture coordinates a strip, each worked out once.
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  const float tx[4] = {u(left), u(right), u(right), u(left)}, ty[4] = {v(top), v(top), v(bottom), v(bottom)};
  hgeQuad quad;
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = corners[i][0];
    quad.v[i].y = corners[i][1];
  }
  quad.tex = across;
  // 0.5 is the middle of the strip's single row, so the same texels repeat down the whole height.
  for (int i = 0; i < 4; ++i) quad.v[i].tx = tx[i], quad.v[i].ty = 0.5f;
  hge->Gfx_RenderQuad(&quad);
  quad.tex = down;
  // The corners stay as they were; only the texture and its coordinates change for the horizontal
  // lines.
  for (int i = 0; i < 4; ++i) quad.v[i].tx = 0.5f, quad.v[i].ty = ty[i];
  hge->Gfx_RenderQuad(&quad);
}

void GGridLines::DrawQuads(const GViewAxis& columns, const GViewAxis& rows, std::int64_t step,
                           std::uint32_t lineColor) {
  const double top = std::max(0.0, rows.ScreenOf(0)), bottom = std::min<double>(rows.screen, rows.ScreenOf(rows.cells));
  const double left = std::max(0.0, columns.ScreenOf(0));
  const double right = std::min<double>(columns.screen, columns.ScreenOf(columns.cells));
  // The bound includes the far edge, but a line falls there only if step divides the cells: 100
  // cells by 64 give lines at 0 and 64.
  for (std::int64_t c = 0; c <= columns.cells; c += step) {
    const double x = columns.ScreenOf(static_cast<double>(c));
    if (x >= 0 && x <= columns.screen)
      GFillRect(hge, static_cast<float>(x), static_cast<float>(top), static_cast<float>(x + 1), static_cast<float>(bottom), lineColor);
  }
  for (std::int64_t r = 0; r <= rows.cells; r += step) {
    const double y = rows.ScreenOf(static_cast<double>(r));
    if (y >= 0 && y <= rows.screen)
      GFillRect(hge, static_cast<float>(left), static_cast<float>(y), static_cast<float>(right), static_cast<float>(y + 1), lineColor);
  }
}
