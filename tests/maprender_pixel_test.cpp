// maprender_pixel_test.cpp -- the map drawn offscreen by the SDL2 backend at a zoomed cell size
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gcore.h"
#include "gmap.h"
#include "hge_sdl.h"
#include "program_dir.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The atlas as 0xRRGGBB pixels.
Surface LoadAtlas() {
  Surface loaded(IMG_Load(ATLAS_FILE), SDL_FreeSurface);
  if (!loaded) return Surface(nullptr, SDL_FreeSurface);
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
}

std::uint32_t At(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x] &
         0xFFFFFF;
}

// At 32 pixels a cell each screen pixel of a cell shows one of the two atlas texels it halves: the
// pictures are scaled, not cut.
TEST(MapRenderPixelTest, ThirtyTwoPixelsACellDrawTheAtlasPiecesScaled) {
  const Surface atlas = LoadAtlas();
  ASSERT_TRUE(atlas) << "the run tree has no atlas at " << ATLAS_FILE;
  hgeSdl_UseOffscreen(true);
  hgeSdl_UseLogFile(false);
  GCore core;
  HGE* hge = core.GetHGE();
  hge->System_SetState(HGE_SCREENWIDTH, kWidth);
  hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
  ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
  // The map's texture is named under data\ of the program's directory, as the game names it.
  const auto program = std::filesystem::path(delvora::ProgramDirectory()) / "data";
  GMap map(hge, "data\\" + std::filesystem::relative(ATLAS_FILE, program).string());
  map.LoadTexture();
  std::vector<std::uint8_t> tiles(40 * 30);
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<std::uint8_t>((i % 40 + i / 40) % 24);
  map.LoadTiles(40, 30, tiles.data());
  map.SetViewCellSize(32.0f);
  float x = 0, y = 0;
  map.ClampCenter(&x, &y);
  hge->Gfx_BeginScene();
  map.Render(x, y);
  hge->Gfx_EndScene();
  std::vector<std::uint32_t> frame;
  int width = 0, height = 0;
  ASSERT_TRUE(hgeSdl_FramePixels(frame, width, height));

  const int side = atlas->w / 4;
  int checked = 0;
  for (int cy = 0; cy < 18; ++cy) {
    for (int cx = 0; cx < 24; ++cx) {
      const int code = (cx + cy) % 24;
      for (int py = 0; py < 32; ++py) {
        for (int px = 0; px < 32; ++px) {
          const std::uint32_t got = frame[static_cast<std::size_t>(cy * 32 + py) * width + cx * 32 + px] & 0xFFFFFF;
          bool found = false;
          for (int ty = 2 * py; ty <= 2 * py + 1 && !found; ++ty)
            for (int tx = 2 * px; tx <= 2 * px + 1 && !found; ++tx)
              found = At(atlas.get(), code % 4 * side + tx * side / 64, code / 4 * side + ty * side / 64) == got;
          ASSERT_TRUE(found) << "cell (" << cx << ", " << cy << ") pixel (" << px << ", " << py << ")";
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 24 * 18 * 32 * 32);
}

}  // namespace
