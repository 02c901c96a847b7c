// font_pixel_test.cpp -- the baked font drawn offscreen by the SDL2 backend: ink where each glyph stands
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hge.h"
#include "hge_sdl.h"
#include "hgefont.h"

namespace {

constexpr int kWidth = 320, kHeight = 40;
// Its red value, 0x80 or 128, lies between the limits of 40 and 230 used below, so bare tile
// counts neither as outline nor as ink.
constexpr std::uint32_t kBackground = 0xFF808080;  // a mid-grey tile: both ink and outline show on it
constexpr char kLine[] = "Center: 12.345678, 4.500000";

struct Box {
  int x1, y1, x2, y2;  // inclusive left and top, exclusive right and bottom
  bool Contains(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// Colours are 0xAARRGGBB. The shift brings red to the low byte and the cast drops the alpha left
// above it.
std::uint8_t Red(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }

class FontPixelTest : public testing::Test {
 protected:
  void SetUp() override {
    // The offscreen switch is set before the engine is created, and the frame size before it is
    // initiated.
    hgeSdl_UseOffscreen(true);
    hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
    hge->System_SetState(HGE_SCREENWIDTH, kWidth);
    hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so hge can still be null here.
    if (!hge) return;
    hge->System_Shutdown();
    hge->Release();
  }

  void FillBackground() {
    hgeQuad quad;
    const float corners[4][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    for (int i = 0; i < 4; ++i) {
      quad.v[i].x = corners[i][0];
      quad.v[i].y = corners[i][1];
      quad.v[i].col = kBackground;
    }
    hge->Gfx_RenderQuad(&quad);
  }

  HGE* hge = nullptr;
};

TEST_F(FontPixelTest, BakedFontInksEveryGlyphOfAStatusLineAndNothingElse) {
  hgeFont font(FONT_FILE);
  ASSERT_NE(font.GetTexture(), 0u) << "the run tree has no baked font at " << FONT_FILE;

  hge->Gfx_BeginScene();
  FillBackground();
  font.Render(10, 10, HGETEXT_LEFT, kLine);
  hge->Gfx_EndScene();
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(hgeSdl_FramePixels(pixels, width, height));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);

  // Where each glyph's picture lands, from the pen positions the font promises.
  std::vector<Box> boxes;
  std::vector<char> chars;
  // Repeats the layout of Render from the same x of 10: each glyph advances the pen by its
  // pre-width, width and post-width, and its picture starts after the pre-width.
  float pen = 10;
  for (const char* p = kLine; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const hgeSprite* glyph = font.GetSprite(c);
    ASSERT_NE(glyph, nullptr) << *p;
    pen += font.GetPreWidth(c);
    boxes.push_back({static_cast<int>(pen), 10, static_cast<int>(pen + glyph->GetWidth()),
                     10 + static_cast<int>(glyph->GetHeight())});
    chars.push_back(*p);
    pen += glyph->GetWidth() + font.GetPostWidth(c);
  }

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // A space moves the pen but has no ink to look for. Its box still counts as glyph area in the
    // check below.
    if (chars[i] == ' ') continue;
    bool white = false, dark = false;
    for (int y = boxes[i].y1; y < boxes[i].y2; ++y) {
      for (int x = boxes[i].x1; x < boxes[i].x2; ++x) {
        const std::uint8_t r = Red(pixels[static_cast<std::size_t>(y) * width + x]);
        // One pixel of each kind is enough. Red alone is tested, as the ink is expected to be
        // white and the outline dark.
        white = white || r > 230;
        dark = dark || r < 40;
      }
    }
    EXPECT_TRUE(white) << "no white ink for '" << chars[i] << "' at x " << boxes[i].x1;
    EXPECT_TRUE(dark) << "no dark outline for '" << chars[i] << "' at x " << boxes[i].x1;
  }

  // Outside the glyphs the tile stays untouched: nothing bleeds in from neighbouring glyphs.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool inside = false;
      for (const Box& b : boxes) inside = inside || b.Contains(x, y);
      if (!inside) {
        // The comparison is exact, so even slight blending at a glyph's edge fails. The assertion
        // ends the test at the first wrong pixel instead of reporting up to 12800 of them.
        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * width + x], kBackground) << "at " << x << "," << y;
      }
    }
  }
}

}  // namespace
