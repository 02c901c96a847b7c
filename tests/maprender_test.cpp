// maprender_test.cpp -- the tile atlas quads, the camera clamp and the window of cells drawn
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "dungeon/atlas_slots.h"
#include "game_fixture.h"
#include "gdungeonobject.h"
#include "gexception.h"

namespace {

using dungeon::ObjectKind;

// A game object on the recording engine with the given screen, a loaded map and texture.
class MapRenderTest : public GameTest {
 protected:
  void Prepare(int screenWidth, int screenHeight, const std::string& grid, int texW = 256, int texH = 384) {
    engine->AddTexture("data\\tiles.png", texW, texH);
    engine->SetFile("data/g.grid", grid);
    core = std::make_unique<GCore>();
    core->GetHGE()->System_SetState(HGE_SCREENWIDTH, screenWidth);
    core->GetHGE()->System_SetState(HGE_SCREENHEIGHT, screenHeight);
    ASSERT_TRUE(core->GetHGE()->System_Initiate());
    map = std::make_unique<GMap>(core->GetHGE(), "data\\tiles.png");
    map->LoadTexture();
    map->LoadGrid("data\\g.grid");
  }
  void TearDown() override {
    map.reset();
    core.reset();
    GameTest::TearDown();
  }
  // Clamps (x, y) as the first frame does, draws, and returns the quads drawn.
  std::vector<hgeQuad> Draw(float x, float y, bool clamp = true) {
    if (clamp) map->ClampCenter(&x, &y);
    engine->ClearRecords();
    map->Render(x, y);
    std::vector<hgeQuad> quads;
    for (const auto& recorded : engine->Quads()) quads.push_back(recorded.quad);
    return quads;
  }

  std::unique_ptr<GCore> core;
  std::unique_ptr<GMap> map;
};

TEST_F(MapRenderTest, AtlasQuadsCutQuartersAndSquareRows) {
  Prepare(800, 600, PatternGrid(20, 20), 256, 512);
  const hgeQuad* q = map->GetTileQuad(5);
  const float expected[4][2] = {{0.25f, 0.125f}, {0.5f, 0.125f}, {0.5f, 0.25f}, {0.25f, 0.25f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q->v[i].tx, expected[i][0]) << i;
    EXPECT_EQ(q->v[i].ty, expected[i][1]) << i;
    EXPECT_EQ(q->v[i].col, 0xFFFFFFFFu);
    EXPECT_EQ(q->v[i].z, 0.2f);
  }
  EXPECT_EQ(q->tex, 1u);
  EXPECT_EQ(q->blend, 2);
  const hgeQuad* last = map->GetTileQuad(23);
  EXPECT_EQ(last->v[2].tx, 1.0f);
  EXPECT_EQ(last->v[2].ty, 0.75f);
}

TEST_F(MapRenderTest, AtlasWidthNotAMultipleOfFour) {
  Prepare(800, 600, PatternGrid(20, 20), 258, 400);
  const hgeQuad* q = map->GetTileQuad(22);  // column 2, row 5; pictures are 64 texels
  EXPECT_EQ(q->v[0].tx, 0.5f);
  EXPECT_EQ(q->v[2].tx, 0.75f);
  EXPECT_EQ(q->v[0].ty, static_cast<float>(5 * 64 / 400.0));
  EXPECT_EQ(q->v[2].ty, static_cast<float>(6 * 64 / 400.0));
}

// An atlas too small for 24 pictures gets a log line naming it; the game goes on with it all the same.
TEST_F(MapRenderTest, AtlasTooSmallForAllTilesIsLogged) {
  struct Case {
    int width, height;
    bool logged;
  };
  for (const Case c : {Case{256, 384, false}, Case{4, 6, false}, Case{258, 387, false}, Case{256, 383, true},
                       Case{258, 386, true}, Case{3, 100, true}, Case{3, 3, true}, Case{1, 1, true}}) {
    map.reset();
    core.reset();
    engine->ClearRecords();
    Prepare(800, 600, PatternGrid(20, 20), c.width, c.height);
    const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
    if (c.logged) {
      EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Map texture data\\tiles.png is " + size +
                                                             " texels, too small for 24 tiles: it needs at least "
                                                             "4 wide and 1.5 times as high as wide."});
    } else {
      EXPECT_TRUE(engine->LogLines().empty()) << size;
    }
    EXPECT_NE(map->GetTileQuad(23), nullptr) << size;
    EXPECT_EQ(Draw(0, 0).size(), 13u * 10u) << size;
  }
}

TEST_F(MapRenderTest, MapTextureFreedWithTheMap) {
  Prepare(800, 600, PatternGrid(20, 20));
  EXPECT_EQ(engine->LiveTextures(), 1u);
  map.reset();
  EXPECT_EQ(engine->LiveTextures(), 0u);
}

struct ClampCase {
  const char* name;
  int screenW, screenH;
  std::uint32_t gridW, gridH;
  float startX, startY;
  float x, y;
};

class ClampTest : public MapRenderTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, KeepsTheScreenOnTheMap) {
  const ClampCase& c = GetParam();
  Prepare(c.screenW, c.screenH, PatternGrid(c.gridW, c.gridH));
  float x = c.startX;
  float y = c.startY;
  map->ClampCenter(&x, &y);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
}

const double kMargin = 0.01f;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampTest,
    ::testing::Values(
        ClampCase{"FirstFrame800x600", 800, 600, 100, 100, 0, 0, 6.26f, 4.6975f},
        ClampCase{"FirstFrame1024x768", 1024, 768, 100, 100, 0, 0, 8.01f, 6.01f},
        ClampCase{"FarCorner", 800, 600, 100, 100, 1e6f, 1e6f, static_cast<float>(100 - 6.25 - kMargin),
                  static_cast<float>(100 - 4.6875 - kMargin)},
        ClampCase{"InsideUnchanged", 800, 600, 100, 100, 50.5f, 20.25f, 50.5f, 20.25f},
        ClampCase{"SmallMapFarEdgesWin", 800, 600, 5, 3, 0, 0, static_cast<float>(5 - 6.25 - kMargin),
                  static_cast<float>(3 - 4.6875 - kMargin)},
        ClampCase{"OddWidth", 801, 600, 100, 100, 0, 0, static_cast<float>(801 / 128.0 + kMargin), 4.6975f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapRenderTest, NotANumberIsLeftAlone) {
  Prepare(800, 600, PatternGrid(100, 100));
  float x = std::numeric_limits<float>::quiet_NaN();
  float y = 50.0f;
  map->ClampCenter(&x, &y);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(y, 50.0f);
  EXPECT_TRUE(Draw(x, y, false).size() > 0);  // draws somewhere on the map, reads nothing outside it
}

// Checks that quads form a grid of columns [c0, c1] x rows [r0, r1] starting at screen (sx, sy),
// each textured as its cell's code (the pattern (x + y) % 24).
void ExpectWindow(const GMap& map, const std::vector<hgeQuad>& quads, int c0, int c1, int r0, int r1, float sx,
                  float sy) {
  ASSERT_EQ(quads.size(), static_cast<std::size_t>((c1 - c0 + 1) * (r1 - r0 + 1)));
  std::size_t i = 0;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c, ++i) {
      const hgeQuad& q = quads[i];
      const float x = sx + (c - c0) * 64.0f;
      const float y = sy + (r - r0) * 64.0f;
      const float corners[4][2] = {{x, y}, {x + 64, y}, {x + 64, y + 64}, {x, y + 64}};
      for (int v = 0; v < 4; ++v) {
        ASSERT_EQ(q.v[v].x, corners[v][0]) << c << "," << r << " vertex " << v;
        ASSERT_EQ(q.v[v].y, corners[v][1]) << c << "," << r << " vertex " << v;
      }
      const hgeQuad* tile = map.GetTileQuad((c + r) % 24);
      ASSERT_EQ(q.v[0].tx, tile->v[0].tx) << c << "," << r;
      ASSERT_EQ(q.v[2].ty, tile->v[2].ty) << c << "," << r;
    }
  }
}

TEST_F(MapRenderTest, FirstFrameDrawsFromTheMapsCorner) {
  Prepare(800, 600, PatternGrid(100, 100));
  ExpectWindow(*map, Draw(0, 0), 0, 12, 0, 9, 0, 0);
}

TEST_F(MapRenderTest, FarCornerDrawsTheLastColumnsAndRows) {
  Prepare(800, 600, PatternGrid(100, 100));
  ExpectWindow(*map, Draw(1e6f, 1e6f), 87, 99, 90, 99, -31, -39);
}

TEST_F(MapRenderTest, OddScreenWidthStartsAtMapPixelOne) {
  Prepare(801, 600, PatternGrid(100, 100));
  ExpectWindow(*map, Draw(0, 0), 0, 12, 0, 9, -1, 0);
}

TEST_F(MapRenderTest, WindowBetweenCellsDrawsAPartialExtraColumnAndRow) {
  Prepare(800, 600, PatternGrid(100, 100));
  // Centre pixel (3232, 2240): left 2832 = cell 44 + 16 pixels, top 1940 = cell 30 + 20 pixels.
  ExpectWindow(*map, Draw(50.5f, 35.0f), 44, 56, 30, 39, -16, -20);
}

// Maps no larger than the screen on an axis are drawn whole and centred on it, wherever the centre
// is; nothing outside the grid is read.
struct SmallMapCase {
  const char* name;
  int screenW, screenH;
  std::uint32_t gridW, gridH;
  int c1, r1;     // the last column and row drawn; the first are 0
  float sx, sy;   // screen position of cell (0, 0)
};

class SmallMapTest : public MapRenderTest, public ::testing::WithParamInterface<SmallMapCase> {};

TEST_P(SmallMapTest, DrawsCentred) {
  const SmallMapCase& c = GetParam();
  Prepare(c.screenW, c.screenH, PatternGrid(c.gridW, c.gridH));
  ExpectWindow(*map, Draw(0, 0), 0, c.c1, 0, c.r1, c.sx, c.sy);
  ExpectWindow(*map, Draw(1e9f, -1e9f, false), 0, c.c1, 0, c.r1, c.sx, c.sy);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, SmallMapTest,
    ::testing::Values(SmallMapCase{"ThreeByTwo", 800, 600, 3, 2, 2, 1, 304, 236},
                      SmallMapCase{"FiveByThree", 800, 600, 5, 3, 4, 2, 240, 204},
                      SmallMapCase{"OneCell", 801, 601, 1, 1, 0, 0, 368, 268},
                      SmallMapCase{"ExactlyTheScreen", 640, 448, 10, 7, 9, 6, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A map smaller than the screen on one axis only is centred on that axis and scrolls on the other.
TEST_F(MapRenderTest, NarrowAndTallMapScrollsUpAndDownOnly) {
  Prepare(800, 600, PatternGrid(5, 100));
  ExpectWindow(*map, Draw(0, 0), 0, 4, 0, 9, 240, 0);
  ExpectWindow(*map, Draw(1e6f, 1e6f), 0, 4, 90, 99, 240, -39);
}

TEST_F(MapRenderTest, LowAndWideMapScrollsSidewaysOnly) {
  Prepare(800, 600, PatternGrid(100, 3));
  ExpectWindow(*map, Draw(50.5f, 0), 44, 56, 0, 2, -16, 204);
  ExpectWindow(*map, Draw(-1e30f, 1e30f, false), 0, 6, 0, 2, 400, 204);
}

TEST_F(MapRenderTest, EmptyMapsDrawNothing) {
  for (const std::string& grid : {GridBytes(0, 0), GridBytes(0, 40), GridBytes(40, 0)}) {
    Prepare(800, 600, grid);
    EXPECT_TRUE(Draw(0, 0).empty());
    EXPECT_TRUE(Draw(1e9f, -1e9f, false).empty());
    map.reset();
    core.reset();
  }
}

TEST_F(MapRenderTest, UnclampedCentreReadsOnlyCellsOfTheGrid) {
  Prepare(800, 600, PatternGrid(100, 100));
  // Centre (0, 0): the window's top-left quarter lies before the map.
  ExpectWindow(*map, Draw(0, 0, false), 0, 6, 0, 4, 400, 300);
  EXPECT_LE(Draw(-1e30f, 1e30f, false).size(), 100u * 100u);
}

// A cell holds 32 bits; a value no piece has (only bytes come from a grid file) draws nothing.
TEST_F(MapRenderTest, TilesNoPieceHasDrawNothing) {
  Prepare(800, 600, GridBytes(13, 10, std::vector<int>(130, 3)));
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 13; ++x) map->GetCell(x, y).tile = std::max(256, dungeon::PieceCount()) + x + y;
  map->GetCell(1, 0).tile = 3;
  map->GetCell(2, 0).tile = 0xFFFFFFFF;
  const auto quads = Draw(0, 0);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].v[0].x, 64.0f);
  EXPECT_EQ(quads[0].v[0].tx, map->GetTileQuad(3)->v[0].tx);
}

// The texture coordinates of atlas slot n in a 256-texel-wide atlas of the given height.
void ExpectSlot(const hgeQuad& quad, int slot, int atlasHeight) {
  EXPECT_EQ(quad.v[0].tx, static_cast<float>(slot % 4 / 4.0)) << slot;
  EXPECT_EQ(quad.v[2].tx, static_cast<float>((slot % 4 + 1) / 4.0)) << slot;
  EXPECT_EQ(quad.v[0].ty, static_cast<float>(slot / 4 * 64.0 / atlasHeight)) << slot;
  EXPECT_EQ(quad.v[2].ty, static_cast<float>((slot / 4 + 1) * 64.0 / atlasHeight)) << slot;
}

// Each dungeon piece has its own picture in an atlas with its row; one without (the classic 24 rows,
// or a row cut short) draws the classic piece with the same ways out, never beyond the atlas.
TEST_F(MapRenderTest, DungeonPiecesWithoutTheirRowDrawTheirClassicPiece) {
  const int full = dungeon::AtlasRows() * 64;
  for (const int height : {full, 384, full - 1}) {
    Prepare(800, 600, PatternGrid(20, 20), 256, height);
    for (int code = 0; code < dungeon::PieceCount(); ++code) {
      const hgeQuad* quad = map->GetTileQuad(code);
      ASSERT_NE(quad, nullptr) << code;
      const bool own = code < 24 || (code / 4 + 1) * 64 <= height;
      ExpectSlot(*quad, own ? code : dungeon::PieceOf(static_cast<std::uint8_t>(code)).classic, height);
      EXPECT_LE(quad->v[2].ty, 1.0f);
    }
    EXPECT_EQ(map->GetTileQuad(dungeon::PieceCount()), nullptr);
    map.reset();
    core.reset();
  }
}

// Objects stand on their cells: each is drawn right after its cell's tile, with its kind's picture
// from the atlas, or as a marker of its kind's colour half a cell wide when the atlas has no pictures.
// Objects of cells off the screen are not drawn.
TEST_F(MapRenderTest, ObjectsAreDrawnOverTheirCellsPictureOrMarker) {
  const int full = dungeon::AtlasRows() * 64;
  for (const int height : {full, full - 64, 384}) {
    Prepare(800, 600, PatternGrid(40, 40) + TrailerBytes({{1, 0, 3}, {1, 0, 2}, {12, 9, 0}, {13, 9, 1}, {30, 30, 4}}),
            256, height);
    map->PlaceObjects();
    const std::vector<hgeQuad> quads = Draw(0, 0);
    ASSERT_EQ(quads.size(), 13u * 10u + 3u) << height;
    // Row 0: tile (0, 0), tile (1, 0), then its objects, newest first; (12, 9) is the last cell drawn.
    struct Drawn {
      std::size_t index, tile;
      ObjectKind kind;
    };
    for (const auto& [index, tileIndex, kind] : {Drawn{2, 1, ObjectKind::Treasure}, Drawn{3, 1, ObjectKind::Key},
                                                  Drawn{quads.size() - 1, quads.size() - 2, ObjectKind::Start}}) {
      const hgeQuad& q = quads[index];
      const hgeQuad& tile = quads[tileIndex];
      if (height == full) {
        EXPECT_EQ(q.tex, tile.tex);
        ExpectSlot(q, dungeon::ObjectSlot(kind), height);
        EXPECT_EQ(q.v[0].x, tile.v[0].x);
        EXPECT_EQ(q.v[2].y, tile.v[2].y);
      } else {
        EXPECT_EQ(q.tex, 0u) << height;
        EXPECT_EQ(q.v[0].x, tile.v[0].x + 16);
        EXPECT_EQ(q.v[0].y, tile.v[0].y + 16);
        EXPECT_EQ(q.v[2].x, tile.v[2].x - 16);
        EXPECT_EQ(q.v[2].y, tile.v[2].y - 16);
        EXPECT_EQ(q.v[0].col, map->GetObjectQuad(kind)->v[0].col);
        EXPECT_NE(q.v[0].col, map->GetObjectQuad(ObjectKind::Door)->v[0].col);
      }
    }
    map.reset();
    core.reset();
  }
}

}  // namespace
