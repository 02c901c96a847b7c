// sprite_test.cpp -- hgeSprite geometry, texture coordinates, flips and colours; hgeRect tests
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hgesprite.h"
#include "recording_engine.h"

namespace {

using delvora::RecordingEngineRef;

// Holds a screen position or a texture coordinate pair, so that ExpectCorners can compare either
// kind.
struct Corner {
  float x, y;
};

// Registers both textures before loading them. Their sizes are powers of two, so pixel positions
// divided by them are exact in a float (16 / 64 = 0.25) and most cases can compare with no
// tolerance.
class SpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    engine->AddTexture("sheet.png", 64, 32);
    engine->AddTexture("big.png", 128, 64);
    ASSERT_TRUE(engine->System_Initiate());
    sheet = engine->Texture_Load("sheet.png");
    big = engine->Texture_Load("big.png");
  }

  // The corner positions of the last quad drawn.
  std::array<Corner, 4> Drawn() const {
    // Needs a quad already drawn: back() on an empty list is undefined.
    const hgeQuad& q = engine->Quads().back().quad;
    return {{{q.v[0].x, q.v[0].y}, {q.v[1].x, q.v[1].y}, {q.v[2].x, q.v[2].y}, {q.v[3].x, q.v[3].y}}};
  }

  RecordingEngineRef engine;
  HTEXTURE sheet = 0, big = 0;
};

// Corners run top left, top right, bottom right, bottom left for an unrotated, unflipped sprite.
// The default tolerance of zero demands equal values; the rotated case passes its own, since the
// sine and cosine of a rounded pi / 2 are not exact.
void ExpectCorners(const std::array<Corner, 4>& got, const std::array<Corner, 4>& want, float tolerance = 0.0f) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tolerance) << "corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tolerance) << "corner " << i;
  }
}

// Texture coordinates of corners 0 to 3 as (tx, ty) pairs.
std::array<Corner, 4> TexCoords(const hgeSprite& s) {
  const hgeQuad& q = s.GetQuad();
  return {{{q.v[0].tx, q.v[0].ty}, {q.v[1].tx, q.v[1].ty}, {q.v[2].tx, q.v[2].ty}, {q.v[3].tx, q.v[3].ty}}};
}

TEST_F(SpriteTest, FreshSpriteHasWhiteCornersDepthHalfBlendTwoAndNoFlips) {
  hgeSprite s(sheet, 16, 8, 32, 16);
  const hgeQuad& q = s.GetQuad();
  for (const hgeVertex& v : q.v) {
    EXPECT_EQ(v.col, 0xFFFFFFFFu);
    EXPECT_EQ(v.z, 0.5f);
  }
  EXPECT_EQ(q.blend, 2);
  EXPECT_EQ(q.tex, sheet);
  // The out values start at something other than what is expected, so a getter that writes nothing
  // fails the case.
  float hx = -1, hy = -1;
  s.GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 0.0f);
  EXPECT_EQ(hy, 0.0f);
  bool fx = true, fy = true;
  s.GetFlip(&fx, &fy);
  EXPECT_FALSE(fx);
  EXPECT_FALSE(fy);
  // Left is 16 / 64, right (16 + 32) / 64, top 8 / 32 and bottom (8 + 16) / 32.
  ExpectCorners(TexCoords(s), {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}});
}

TEST_F(SpriteTest, WithoutTextureCoordinatesStayInPixels) {
  // With no texture there is no size to divide by, so the right edge stays at 3 + 7 = 10 and the
  // bottom at 5 + 11 = 16.
  hgeSprite s(0, 3, 5, 7, 11);
  ExpectCorners(TexCoords(s), {{{3, 5}, {10, 5}, {10, 16}, {3, 16}}});
  s.SetTexture(sheet);  // now normalised by 64 x 32
  ExpectCorners(TexCoords(s), {{{3 / 64.0f, 5 / 32.0f}, {10 / 64.0f, 5 / 32.0f}, {10 / 64.0f, 16 / 32.0f},
                                {3 / 64.0f, 16 / 32.0f}}});
}

TEST_F(SpriteTest, RenderAndUnrotatedRenderExPlaceTheSameCorners) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.Render(100, 50);
  const std::array<Corner, 4> want{{{100, 50}, {110, 50}, {110, 54}, {100, 54}}};
  ExpectCorners(Drawn(), want);
  s.RenderEx(100, 50, 0.0f);
  ExpectCorners(Drawn(), want);
  // Each draw adds a quad of its own, so the second comparison looked at RenderEx's quad and not
  // again at Render's.
  EXPECT_EQ(engine->Quads().size(), 2u);
}

TEST_F(SpriteTest, RenderExScalesAboutTheHotSpotAndZeroVerticalScaleFollowsHorizontal) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.RenderEx(100, 50, 0.0f, 2.0f, 3.0f);
  ExpectCorners(Drawn(), {{{100, 50}, {120, 50}, {120, 62}, {100, 62}}});
  // A vertical scale of 0 takes the horizontal 2, so the height is 4 * 2 = 8 and the bottom lies
  // at 58, not at 50.
  s.RenderEx(100, 50, 0.0f, 2.0f, 0.0f);
  ExpectCorners(Drawn(), {{{100, 50}, {120, 50}, {120, 58}, {100, 58}}});
}

TEST_F(SpriteTest, PositiveRotationTurnsClockwiseOnScreen) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  // With y growing downwards, a quarter turn takes an offset (x, y) to (-y, x): the bottom right
  // corner (10, 4) becomes (-4, 10) and lands at (96, 60).
  s.RenderEx(100, 50, std::numbers::pi_v<float> / 2, 1.0f, 1.0f);
  // The top edge now points down the screen, the left edge to the left.
  ExpectCorners(Drawn(), {{{100, 50}, {100, 60}, {96, 60}, {96, 50}}}, 1e-5f);
}

TEST_F(SpriteTest, HotSpotMirroredWithAFlipMovesTheDrawingPosition) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  // Two calls are needed, because mirroring goes by the flip in force before the call: the first
  // sets the flip, the second mirrors the hot spot from 0 to 10 - 0 = 10.
  s.SetFlip(true, false, false);
  s.SetFlip(true, false, true);  // already flipped: the hot spot is mirrored to the right edge
  float hx = 0, hy = 0;
  s.GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 10.0f);
  EXPECT_EQ(hy, 0.0f);
  s.Render(100, 50);
  ExpectCorners(Drawn(), {{{90, 50}, {100, 50}, {100, 54}, {90, 54}}});
  // The hot spot's distance scales too: the left edge is 100 - 10 * 2 = 80. The vertical scale
  // left out follows the horizontal one, hence the bottom at 58.
  s.RenderEx(100, 50, 0.0f, 2.0f);
  ExpectCorners(Drawn(), {{{80, 50}, {100, 50}, {100, 58}, {80, 58}}});
}

TEST_F(SpriteTest, FlipOnAnUnflippedSpriteLeavesTheHotSpot) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.SetFlip(true, false, true);  // the mirroring sees the old, unflipped state
  float hx = -1, hy = -1;
  s.GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 0.0f);
  // The two mirrorings cancel out: 10 - 0 = 10, then 10 - 10 = 0.
  s.SetFlip(false, false, true);  // flipped with mirroring on: undone, then redone under the old flip
  s.GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 0.0f);
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinatesOnceAndRestore) {
  hgeSprite s(sheet, 16, 8, 32, 16);
  const auto plain = TexCoords(s);
  s.SetFlip(true, false, false);
  // Asking for a flip already in force must not swap the coordinates back.
  s.SetFlip(true, false, false);
  ExpectCorners(TexCoords(s), {{plain[1], plain[0], plain[3], plain[2]}});
  s.SetFlip(true, true, false);
  // Both flips together exchange opposite corners, 0 with 2 and 1 with 3.
  ExpectCorners(TexCoords(s), {{plain[2], plain[3], plain[0], plain[1]}});
  s.SetFlip(false, false, false);
  ExpectCorners(TexCoords(s), plain);
}

TEST_F(SpriteTest, SetTextureRenormalisesOnlyForANewSizeAndKeepsTheFlip) {
  hgeSprite s(sheet, 16, 8, 32, 16);
  s.SetFlip(true, false, false);
  const auto before = TexCoords(s);
  const HTEXTURE same = engine->Texture_Load("sheet.png");
  s.SetTexture(same);
  EXPECT_EQ(s.GetTexture(), same);
  ExpectCorners(TexCoords(s), before);

  s.SetTexture(big);  // twice the size: coordinates halve, still flipped
  ExpectCorners(TexCoords(s), {{{0.375f, 0.125f}, {0.125f, 0.125f}, {0.125f, 0.375f}, {0.375f, 0.375f}}});
  float x, y, w, h;
  // The rectangle is reported in pixels, so the change of texture size leaves 16 and 32 as they
  // were.
  s.GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 16.0f);
  EXPECT_EQ(w, 32.0f);
}

TEST_F(SpriteTest, SetTextureRectKeepsSizeUnlessAskedAndReappliesFlips) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.SetFlip(false, true, false);
  // The last argument, false, keeps the drawn size at 10 x 4 while the coordinates move to the new
  // rectangle; left out, as further down, the size follows the rectangle.
  s.SetTextureRect(32, 16, 16, 8, false);
  EXPECT_EQ(s.GetWidth(), 10.0f);
  EXPECT_EQ(s.GetHeight(), 4.0f);
  // Coordinates from the given 16 x 8, flipped vertically again.
  ExpectCorners(TexCoords(s), {{{0.5f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.5f}, {0.5f, 0.5f}}});
  bool fx, fy;
  s.GetFlip(&fx, &fy);
  EXPECT_TRUE(fy);
  s.SetTextureRect(32, 16, 16, 8);
  EXPECT_EQ(s.GetWidth(), 16.0f);
  EXPECT_EQ(s.GetHeight(), 8.0f);
}

TEST_F(SpriteTest, ColourAndDepthGoToOneCornerOrAll) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.SetColor(0x80FF0000, 2);
  s.SetZ(0.25f, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.GetColor(i), i == 2 ? 0x80FF0000u : 0xFFFFFFFFu);
    EXPECT_EQ(s.GetZ(i), i == 2 ? 0.25f : 0.5f);
  }
  // Without a corner index the value goes to all four, overwriting the one set apart above.
  s.SetColor(0xFF00FF00);
  s.SetZ(0.0f);
  s.SetBlendMode(0);
  s.Render(0, 0);
  const hgeQuad& q = engine->Quads().back().quad;
  for (const hgeVertex& v : q.v) {
    EXPECT_EQ(v.col, 0xFF00FF00u);
    EXPECT_EQ(v.z, 0.0f);
  }
  EXPECT_EQ(q.blend, 0);
}

TEST_F(SpriteTest, CornerIndexOutOfRangeIsAssertedAndChangesNothing) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  // In a debug build the statement runs and dies in a child process; with NDEBUG it runs here, so
  // the later checks see whatever it changed. For setters -1 is valid and means every corner, so
  // the bad indices are 4 and -2.
  EXPECT_DEBUG_DEATH(s.SetColor(0xFF000000, 4), "i >= -1");
  EXPECT_DEBUG_DEATH(s.SetZ(0.0f, -2), "i >= -1");
  // Reading agrees: a bad index is asserted and reads corner 0, never memory beside the quad.
  s.SetColor(0x11111111, 0);
  s.SetZ(0.75f, 0);
  // Unlike in the setters, -1 is a bad index here, since one value cannot be read from all
  // corners.
  for (const int bad : {-1, 4, 7}) {
    EXPECT_DEBUG_DEATH(EXPECT_EQ(s.GetColor(bad), 0x11111111u), "i >= 0") << bad;
    EXPECT_DEBUG_DEATH(EXPECT_EQ(s.GetZ(bad), 0.75f), "i >= 0") << bad;
  }
  s.SetColor(0xFFFFFFFF, 0);
  s.SetZ(0.5f, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.GetColor(i), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetZ(i), 0.5f);
  }
}

TEST_F(SpriteTest, StretchAndFourVertexDrawingIgnoreTheHotSpot) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  s.SetFlip(true, false, false);
  s.SetFlip(true, false, true);  // hot spot at the right edge
  // The arguments are two opposite corners, not a position and a size.
  s.RenderStretch(1, 2, 30, 40);
  ExpectCorners(Drawn(), {{{1, 2}, {30, 2}, {30, 40}, {1, 40}}});
  s.Render4V(0, 0, 5, 1, 6, 7, -1, 8);
  ExpectCorners(Drawn(), {{{0, 0}, {5, 1}, {6, 7}, {-1, 8}}});
}

TEST_F(SpriteTest, CopyKeepsQuadAndFlipsAndHoldsItsOwnEngineReference) {
  // On the heap, so that it can be destroyed while the copy is still in use.
  auto* original = new hgeSprite(sheet, 16, 8, 32, 16);
  original->SetFlip(true, false, false);
  original->SetColor(0x12345678, 1);
  const hgeSprite copy(*original);
  delete original;  // the copy's engine reference keeps the engine alive
  ExpectCorners(TexCoords(copy), {{{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}});
  EXPECT_EQ(copy.GetColor(1), 0x12345678u);
  const auto& events = engine->Events();
  // Counted while the copy still lives: the deleted original has released its reference, the copy
  // has not.
  EXPECT_EQ(std::count(events.begin(), events.end(), "hgeCreate"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Release"), 1);
}

TEST_F(SpriteTest, BoundingBoxFollowsRenderExButKeepsAZeroVerticalScale) {
  hgeSprite s(sheet, 0, 0, 10, 4);
  hgeRect r;
  // Unlike RenderEx, the box takes the zero vertical scale literally and is flat, with top and
  // bottom both at 50.
  EXPECT_EQ(s.GetBoundingBoxEx(100, 50, 0.0f, 2.0f, 0.0f, &r), &r);
  EXPECT_FALSE(r.clean);
  EXPECT_EQ(r.x1, 100.0f);
  EXPECT_EQ(r.x2, 120.0f);
  EXPECT_EQ(r.y1, 50.0f);
  EXPECT_EQ(r.y2, 50.0f);

  // The rectangle still holds the box from before, reaching to x = 120; a right edge of 100 shows
  // that it is started afresh and not widened.
  s.GetBoundingBoxEx(100, 50, std::numbers::pi_v<float> / 2, 1.0f, 1.0f, &r);
  EXPECT_NEAR(r.x1, 96.0f, 1e-5f);
  EXPECT_NEAR(r.x2, 100.0f, 1e-5f);
  EXPECT_NEAR(r.y1, 50.0f, 1e-5f);
  EXPECT_NEAR(r.y2, 60.0f, 1e-5f);
  EXPECT_TRUE(engine->Quads().empty());
}

TEST(RectTest, EncapsulateStartsFromAPointAndOnlyWidens) {
  // Starts away from the points added below: had Clear not taken effect, the right edge would stay
  // at 6 and not shrink to 3.
  hgeRect r(5, 5, 6, 6);
  r.Clear();
  r.Encapsulate(3, 4);
  EXPECT_EQ(r.x1, 3.0f);
  EXPECT_EQ(r.x2, 3.0f);
  EXPECT_EQ(r.y1, 4.0f);
  EXPECT_EQ(r.y2, 4.0f);
  r.Encapsulate(1, 9);
  // This point lies inside the box already, so no edge moves.
  r.Encapsulate(2, 5);
  EXPECT_EQ(r.x1, 1.0f);
  EXPECT_EQ(r.x2, 3.0f);
  EXPECT_EQ(r.y1, 4.0f);
  EXPECT_EQ(r.y2, 9.0f);
}

TEST(RectTest, PointTestIncludesLeftAndTopEdgesOnly) {
  // Right and bottom edges are outside, so a point on the border of two adjoining rectangles
  // belongs to just one of them.
  const hgeRect r(0, 0, 10, 5);
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{0, 0, true}, {9.5f, 4.5f, true}, {10, 2, false}, {2, 5, false}, {-0.1f, 2, false}};
  for (const auto& c : cases) EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(RectTest, IntersectNeedsOverlapNotJustASharedEdge) {
  const hgeRect a(0, 0, 10, 10);
  // In the crossing case neither rectangle has a corner inside the other, so a test of corners
  // alone would miss it.
  const struct {
    hgeRect other;
    bool overlaps;
  } cases[] = {
      {{10, 0, 20, 10}, false},   // shares the right edge
      {{0, 10, 10, 20}, false},   // shares the bottom edge
      {{9, 9, 20, 20}, true},     // overlapping corner
      {{2, 2, 3, 3}, true},       // inside
      {{11, 0, 20, 10}, false},   // apart
      {{-5, 4, 15, 6}, true},     // crossing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(a.Intersect(&c.other), c.overlaps) << c.other.x1 << "," << c.other.y1;
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(c.other.Intersect(&a), c.overlaps);
  }
  EXPECT_TRUE(a.Intersect(&a));
  // A rectangle without height overlaps nothing, not even itself.
  const hgeRect flat(0, 0, 10, 0);
  EXPECT_FALSE(flat.Intersect(&flat));
}

}  // namespace
