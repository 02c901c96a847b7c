// makerview_test.cpp -- the map maker's view: overlay cell line, zoom, overview, error marks, warnings
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "game_fixture.h"
#include "gartwatch.h"
#include "program_dir.h"
#include "gerrormarks.h"
#include "gmakerview.h"
#include "goverlay.h"
#include "goverview.h"
#include "hgefont.h"
#include "gview.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr int kF2 = 0x71, kF3 = 0x72, kMinus = 0xBD, kEquals = 0xBB;

// A running game with the decoding font, so that the text drawn can be read back line by line.
class MakerViewTest : public RunningGameTest {
 protected:
  void SetUp() override {
    UseDecodingFont();
    RunningGameTest::SetUp();
    Frame({});
  }

  GMap& Map() { return *GCoreTestAccess::Map(*core); }
  GMapLoop& Loop() { return GCoreTestAccess::Loop(*core); }
  GMakerView& View() { return GCoreTestAccess::View(*core); }

  // One frame update and draw with these keys pressed in it (after a frame without them).
  void Frame(const std::vector<int>& keys, float mouseX = 0, float mouseY = 0, int wheel = 0) {
    engine->SetFrameState({.keys = {}, .delta = 0.0f, .mouseX = mouseX, .mouseY = mouseY});
    engine->SetFrameState({.keys = keys, .delta = 0.0f, .mouseX = mouseX, .mouseY = mouseY, .wheel = wheel});
    engine->ClearRecords();
    ASSERT_FALSE(GCore::FrameFunc());
    GCore::RenderFunc();
  }
  void Press(int key, int times = 1) {
    for (int i = 0; i < times; ++i) Frame({key});
  }

  // The text drawn in the last frame, by the top of its line.
  std::map<float, std::string> Lines() {
    std::map<float, std::string> lines;
    for (const auto& q : engine->Quads())
      if (IsGlyph(q.quad)) lines[q.quad.v[0].y] += static_cast<char>(std::lround(q.quad.v[0].tx * 256));
    return lines;
  }
  // The decoding font's glyphs are one texel of 256 wide.
  static bool IsGlyph(const hgeQuad& q) { return q.tex != 0 && std::lround((q.v[1].tx - q.v[0].tx) * 256) == 1; }

  // The view of the game as it is now.
  GViewAxis Columns() { return {800, Map().GetWidth(), View().Zoom().CellPixels(), X()}; }
  GViewAxis Rows() { return {600, Map().GetHeight(), View().Zoom().CellPixels(), Y()}; }
};

struct CellLineCase {
  int zoomOut;  // presses of '-' from 64 pixels a cell
  float x, y;   // the pointer
  const char* line;
};

// The 100 x 100 map holds code (x + y) % 24 in cell (x, y). At 64 and 16 pixels the clamped view starts
// at the map's corner; at 2 pixels the map (200 x 200 pixels) is centred at (300, 200).
TEST_F(MakerViewTest, TheThirdLineNamesTheCellUnderThePointer) {
  const CellLineCase cases[] = {
      {0, 130, 70, "Cell: 2, 1  code 3 corner, left and up"},
      {0, 799, 599, "Cell: 12, 9  code 21 dead end, reached from the right"},
      {0, 0, 0, "Cell: 0, 0  code 0 rock"},
      {2, 130, 70, "Cell: 8, 4  code 12 rising slope, upper left fill"},
      {2, 799, 599, "Cell: 49, 37  code 14 falling slope, upper left"},
      {5, 301, 201, "Cell: 0, 0  code 0 rock"},
      {5, 499, 399, "Cell: 99, 99  code 6 corner, right and down"},
      {5, 500, 399, "Cell: -"},
      {5, 10, 10, "Cell: -"},
  };
  Press(kF2);
  for (const CellLineCase& c : cases) {
    Press(HGEK_0);
    Press(kMinus, c.zoomOut);
    Frame({}, c.x, c.y);
    const auto lines = Lines();
    ASSERT_TRUE(lines.count(50.0f)) << c.line;
    EXPECT_EQ(lines.at(50.0f), c.line) << c.zoomOut << " (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(lines.at(10.0f).substr(0, 8), "Center: ");
    EXPECT_EQ(lines.at(30.0f), "FPS:60");
  }
  // A pointer that left the window is over no cell, wherever it was last seen inside.
  Press(HGEK_0);
  engine->SetFrameState({.keys = {}, .delta = 0.0f, .mouseX = 130, .mouseY = 70, .mouseOver = false});
  engine->ClearRecords();
  ASSERT_FALSE(GCore::FrameFunc());
  GCore::RenderFunc();
  EXPECT_EQ(Lines()[50.0f], "Cell: -");
  Press(kF2);
  EXPECT_EQ(Lines().count(50.0f), 0u);
}

TEST_F(MakerViewTest, CodesWithoutAPieceShowTheirNumberAlone) {
  core.reset();
  grid = GridBytes(13, 10, std::vector<int>(13 * 10, 255));
  RunningGameTest::SetUp();
  Press(kF2);
  Frame({}, 100, 100);
  EXPECT_THAT(Lines(), Contains(std::pair(50.0f, std::string("Cell: 1, 1  code 255"))));
}

// The overlay keeps its texts laid out and placed from frame to frame. Whatever changed since (the cell
// under the pointer, the view, the zoom, the font's colour or scale), a kept overlay draws what a new one
// draws; only the grid's strips are textures of their own.
TEST_F(MakerViewTest, AKeptOverlayDrawsWhatANewOneDraws) {
  struct Step {
    float cellPixels, centerX, centerY, px, py;
    std::uint32_t color = 0xFFFFFFFF;
    float scale = 1.0f;
  };
  const Step steps[] = {
      {64, 50, 40, 130, 70},         {64, 50, 40, 131, 71},  // another pixel of the same cell
      {64, 50, 40, 300, 200},        {64, 50.5f, 40, 300, 200},  {64, 50.5f, 47, 300, 200},
      {64, 50.5f, 47, 300, 200, 0xFF80FF80}, {16, 50, 40, 130, 70, 0xFF80FF80},
      {16, 50, 40, 130, 70, 0xFF80FF80, 2.0f}, {16, 50, 40, 130, 70, 0xFF80FF80},
      {2, 50, 40, 10, 10},           {2, 50, 40, 301, 201},  // off the map, then its first cell
  };
  hgeFont font("data\\font1.fnt");
  const auto draw = [&](GOverlay& overlay, const Step& s) {
    font.SetColor(s.color);
    font.SetScale(s.scale);
    const GViewAxis columns{800, Map().GetWidth(), s.cellPixels, s.centerX}, rows{600, Map().GetHeight(), s.cellPixels, s.centerY};
    engine->ClearRecords();
    overlay.DrawGrid(&font, columns, rows, GMakerView::kTextRight, GMakerView::kThirdLine + 20.0f);
    overlay.DrawCellLine(font, 10, 50, Map(), columns, rows, s.px, s.py);
    std::vector<std::vector<std::uint32_t>> quads;  // every field, the floats by their bits
    for (const auto& q : engine->Quads()) {
      std::vector<std::uint32_t> fields = {q.quad.tex != 0, static_cast<std::uint32_t>(q.quad.blend)};
      for (const hgeVertex& v : q.quad.v) {
        for (const float f : {v.x, v.y, v.z, v.tx, v.ty}) fields.push_back(std::bit_cast<std::uint32_t>(f));
        fields.push_back(v.col);
      }
      quads.push_back(fields);
    }
    return quads;
  };
  GOverlay kept(core->GetHGE());
  for (const Step& s : steps) {
    GOverlay fresh(core->GetHGE());
    const auto drawn = draw(kept, s);
    EXPECT_EQ(drawn, draw(fresh, s)) << s.cellPixels << " (" << s.px << ", " << s.py << ")";
    EXPECT_GT(drawn.size(), 10u);
  }
}

// The map point under the pointer stays under it at every level, unless the clamp moves the view; the
// clamp holds at every level: the screen shows only map, or the whole map centred.
TEST_F(MakerViewTest, CtrlWheelKeepsThePointUnderThePointerAndTheClampHolds) {
  GCoreTestAccess::CenterX(*core) = 50.0f;
  GCoreTestAccess::CenterY(*core) = 50.0f;
  Frame({});
  const float px = 420, py = 290;
  for (int step : {-1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1, 1, 1, 1}) {
    const double cellX = Columns().CellAt(px), cellY = Rows().CellAt(py);
    const int before = View().Zoom().Level();
    Frame({HGEK_CTRL}, px, py, step);
    const GViewAxis columns = Columns(), rows = Rows();
    EXPECT_EQ(View().Zoom().Level(), std::clamp(before - step, 0, 6));
    if (!columns.Fits()) {
      EXPECT_LE(columns.Origin(), 0) << columns.cellPixels;
      EXPECT_GE(columns.ScreenOf(columns.cells), 800.0) << columns.cellPixels;
      EXPECT_NEAR(columns.CellAt(px), cellX, 1.0 / columns.cellPixels + 1e-3) << columns.cellPixels;
      EXPECT_NEAR(rows.CellAt(py), cellY, 1.0 / rows.cellPixels + 1e-3) << rows.cellPixels;
    } else {
      EXPECT_EQ(columns.Origin(), (800 - static_cast<std::int64_t>(100 * columns.cellPixels)) / 2);
    }
  }
  EXPECT_EQ(View().Zoom().Level(), 0);
  // The wheel without Ctrl still scrolls, and never zooms.
  const float y = Y();
  Frame({}, px, py, 1);
  EXPECT_EQ(View().Zoom().Level(), 0);
  EXPECT_FLOAT_EQ(Y(), y - 1);
}

TEST_F(MakerViewTest, KeysKeepTheCentreAndZeroGoesBackTo64) {
  GCoreTestAccess::CenterX(*core) = 40.0f;
  GCoreTestAccess::CenterY(*core) = 30.0f;
  Press(kMinus);
  EXPECT_EQ(View().Zoom().CellPixels(), 32.0f);
  EXPECT_NEAR(X(), 40.0f, 1.0f / 32);
  EXPECT_NEAR(Y(), 30.0f, 1.0f / 32);
  Press(kMinus, 10);
  EXPECT_EQ(View().Zoom().CellPixels(), 1.0f);  // a 100 x 100 map fits at 1 pixel: no deeper
  Press(kEquals);
  EXPECT_EQ(View().Zoom().CellPixels(), 2.0f);
  Press(HGEK_0);
  EXPECT_EQ(View().Zoom().CellPixels(), 64.0f);
  EXPECT_EQ(Map().ViewCellSize(), 64.0f);
}

// Rebound in game.cfg, the maker's keys answer to their new keys only: F5 for the overlay, Z and X for
// the zoom, Home for 64 pixels a cell, and Alt with the wheel.
TEST_F(MakerViewTest, ReboundKeysAreTheOnlyOnes) {
  engine->SetFile("game.cfg", "[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n[controls]\nOverlay=F5\n"
                              "ZoomOut=Z\nZoomIn=X\nZoomReset=Home\nWheelZoom=Alt\n");
  GCoreTestAccess::LoadConfig(*core);
  Press(kF2);
  EXPECT_FALSE(View().OverlayShown());
  Press(HGEK_F1 + 4);
  EXPECT_TRUE(View().OverlayShown());
  Press(kMinus);
  EXPECT_EQ(View().Zoom().CellPixels(), 64.0f);
  Press(HGEK_A + 25);
  Press(HGEK_A + 25);
  EXPECT_EQ(View().Zoom().CellPixels(), 16.0f);
  Press(HGEK_A + 23);
  EXPECT_EQ(View().Zoom().CellPixels(), 32.0f);
  Press(HGEK_0);
  EXPECT_EQ(View().Zoom().CellPixels(), 32.0f);
  Press(HGEK_HOME);
  EXPECT_EQ(View().Zoom().CellPixels(), 64.0f);
  Frame({HGEK_CTRL}, 400, 300, -1);
  EXPECT_EQ(View().Zoom().CellPixels(), 64.0f);
  Frame({HGEK_ALT}, 400, 300, -1);
  EXPECT_EQ(View().Zoom().CellPixels(), 32.0f);
}

// Zoomed, a cell draws its atlas picture at the cell's size; below 8 pixels the overview picture is
// drawn instead, one quad over the map.
TEST_F(MakerViewTest, ZoomedCellsAreScaledAndSmallOnesComeFromTheOverview) {
  Press(kMinus);
  std::size_t tiles = 0;
  for (const auto& q : engine->Quads()) {
    if (q.quad.tex != 1) continue;
    ++tiles;
    EXPECT_EQ(q.quad.v[1].x - q.quad.v[0].x, 32.0f);
    EXPECT_EQ(q.quad.v[3].y - q.quad.v[0].y, 32.0f);
  }
  // 800 / 32 columns and 600 / 32 rows, and the partly shown ones after them.
  EXPECT_EQ(tiles, 26u * 19u);
  Press(kMinus, 3);
  std::vector<hgeQuad> overview;
  for (const auto& q : engine->Quads())
    if (q.quad.tex != 0 && q.quad.tex != 1 && !IsGlyph(q.quad)) overview.push_back(q.quad);
  ASSERT_EQ(overview.size(), 1u);
  // 100 x 100 cells of 4 pixels fit on the screen whole, centred.
  EXPECT_EQ(overview[0].v[0].x, 200.0f);
  EXPECT_EQ(overview[0].v[0].y, 100.0f);
  EXPECT_EQ(overview[0].v[2].x, 600.0f);
  EXPECT_EQ(overview[0].v[2].tx, 1.0f);
  const std::vector<std::uint32_t> pixels = engine->TexturePixels(overview[0].tex);
  ASSERT_EQ(pixels.size(), 100u * 100u);
  EXPECT_EQ(pixels[0], GOverviewColor(0));
  EXPECT_EQ(pixels[1], GOverviewColor(1));
  EXPECT_NE(GOverviewColor(0), GOverviewColor(1));
}

TEST(OverviewTest, AMapLargerThanTheLargestTextureIsShownByBlocks) {
  delvora::RecordingEngineRef engine;
  GMap map;
  std::vector<std::uint8_t> tiles(10 * 7, 0);
  tiles[3 * 10 + 5] = 1;  // one passage cell, in block (1, 0) of 4 x 4 cells
  map.LoadTiles(10, 7, tiles.data());
  const GOverviewPixels picture = GMakeOverview(map, 3);
  EXPECT_EQ(picture.block, 4u);
  EXPECT_EQ(picture.width, 3u);
  EXPECT_EQ(picture.height, 2u);
  for (std::uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(picture.pixels[i], GOverviewColor(i == 1 ? 1 : 0)) << i;
  EXPECT_EQ(GMakeOverview(map, 10).block, 1u);
}

// A map large enough to be painted by several threads: a passage in every texel row, wherever the rows
// are shared out, and in the last row's and column's partial texels, lands in its own texel, and nothing
// else is passage.
TEST(OverviewTest, ALargeMapPaintedInPartsIsTheWholePicture) {
  delvora::RecordingEngineRef engine;
  constexpr std::uint32_t kWidth = 2051, kHeight = 2053;  // no multiple of the block
  GMap map;
  std::vector<std::uint8_t> tiles(std::size_t{kWidth} * kHeight, 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> passages = {{kWidth - 1, 0}, {kWidth - 1, kHeight - 1}};
  for (std::uint32_t top = 0; top < kHeight; top += 4)  // at a different row of each texel row
    passages.emplace_back(top * 37 % (kWidth - 4), std::min(top + top / 4 % 4, kHeight - 1));
  for (const auto& [x, y] : passages) tiles[std::size_t{y} * kWidth + x] = 1;
  map.LoadTiles(kWidth, kHeight, tiles.data());
  const GOverviewPixels picture = GMakeOverview(map, 600);
  ASSERT_EQ(picture.block, 4u);
  ASSERT_EQ(picture.width, 513u);
  ASSERT_EQ(picture.height, 514u);
  std::set<std::size_t> open;
  for (const auto& [x, y] : passages) open.insert(std::size_t{y / 4} * picture.width + x / 4);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    ASSERT_EQ(picture.pixels[i], GOverviewColor(open.count(i) ? 1 : 0)) << "texel " << i;
}

// Zoomed out below a pixel a texel, a texture sampled once a pixel would skip most texels and with
// them the thin passages: the overview is drawn from a coarser picture of its own, any passage in a
// block showing, with at least a pixel a texel.
TEST(OverviewTest, FarOutEveryPassageStaysInSight) {
  delvora::RecordingEngineRef engine;
  GMap map;
  std::vector<std::uint8_t> tiles(64 * 40, 0);
  tiles[17 * 64 + 37] = 1;  // one passage cell
  map.LoadTiles(64, 40, tiles.data());
  engine->SetRecordQuads(true);
  ASSERT_TRUE(engine->System_Initiate());
  GOverview overview(engine.get());
  overview.Take(GMakeOverview(map, 4096));
  const std::pair<float, std::uint32_t> cases[] = {{4.0f, 1}, {1.0f, 1}, {0.5f, 2}, {0.125f, 8}};
  for (const auto& [cellPixels, block] : cases) {
    engine->ClearRecords();
    overview.Draw({16, 64, cellPixels, 0.0f}, {16, 40, cellPixels, 0.0f});
    ASSERT_EQ(engine->Quads().size(), 1u) << cellPixels;
    const HTEXTURE texture = engine->Quads()[0].quad.tex;
    EXPECT_EQ(engine->Texture_GetWidth(texture), static_cast<int>((64 + block - 1) / block)) << cellPixels;
    const std::vector<std::uint32_t> pixels = engine->TexturePixels(texture);
    const std::size_t passages = static_cast<std::size_t>(
        std::count(pixels.begin(), pixels.end(), GOverviewColor(1)));
    EXPECT_EQ(passages, 1u) << cellPixels;
  }
}

struct MarksCase {
  const char* message;
  std::vector<GMarkedCell> cells;
  std::vector<std::size_t> joins;
};

TEST(ErrorMarksTest, EveryMessageFormNamesItsCells) {
  const MarksCase cases[] = {
      {"level.txt:2: ERROR: wrong line direction from (3, 3) to (8, 5)", {{3, 3}, {8, 5}}, {0}},
      {"level.txt:3: ERROR: invalid surface combination at (0, 1): new=18, old=1", {{0, 1}}, {}},
      {"level.txt:4: ERROR: point (12, 7) on line 4 is outside the 10 x 5 grid", {{12, 7}}, {}},
      {"level.txt:4: ERROR: point (0x10, +3) on line 4 is outside the 10 x 5 grid", {{16, 3}}, {}},
      {"level.txt:4: ERROR: point (99999999999999999999, 2) on line 4 is outside the 10 x 5 grid",
       {{std::int64_t{1} << 40, 2}}, {}},
      {"dungeon.txt:9: ERROR: room from (2, 2) to (6, 4) overlaps the room from (5,3) to (9,9)",
       {{2, 2}, {6, 4}, {5, 3}, {9, 9}}, {0, 2}},
      {"dungeon.txt:5: ERROR: door at (4, 4) opens onto rock (see (5, 4))", {{4, 4}, {5, 4}}, {}},
      {"level.txt:1: ERROR: Cannot load grid dimensions", {}, {}},
      {"level.grid: Cannot read grid dimentions (short) (1, ) (a, 2) (3 4)", {}, {}},
  };
  for (const MarksCase& c : cases) {
    const GErrorMarks marks = GErrorMarks::Parse(c.message);
    EXPECT_EQ(marks.cells, c.cells) << c.message;
    EXPECT_EQ(marks.joins, c.joins) << c.message;
  }
  EXPECT_EQ(GErrorMarks::OnGrid({12, 7}, 10, 5), (GMarkedCell{9, 4}));
  EXPECT_EQ(GErrorMarks::OnGrid({-3, 2}, 10, 5), (GMarkedCell{0, 2}));
}

// A point outside the grid the message names lands on that grid's nearest edge cell, even when the map
// on screen (the last one that loaded) is of another size.
TEST(ErrorMarksTest, APointOutsideTheNamedGridIsMarkedOnThatGridsEdge) {
  const GErrorMarks outside = GErrorMarks::Parse("level.txt:2: ERROR: point (5, 40) on line 2 is outside the 16 x 10 grid");
  EXPECT_EQ(outside.Place(outside.cells.front(), 40, 30), (GMarkedCell{5, 9}));
  EXPECT_EQ(outside.Place(outside.cells.front(), 4, 4), (GMarkedCell{3, 3}));
  const GErrorMarks inside = GErrorMarks::Parse("level.txt:2: ERROR: wrong line direction from (3, 3) to (38, 5)");
  EXPECT_EQ(inside.Place(inside.cells.back(), 40, 30), (GMarkedCell{38, 5}));
}

// A file on disk, played as the map named on the command line.
class MakerViewLoopTest : public MakerViewTest {
 protected:
  void SetUp() override {
    UseDecodingFont();
    GameTest::SetUp();
  }
  void Start(const std::string& name, const std::string& bytes, const std::string& config = "") {
    WriteFile(name, bytes);
    SetUpGame(PatternGrid(30, 30));
    if (!config.empty()) engine->SetFile("game.cfg", config);
    core = std::make_unique<GCore>();
    core->PlayMap(name, (scratch / name).string());
    StartCore(*core);
  }
  void Save(const std::string& name, const std::string& bytes) {
    WriteFile(name, bytes);
    engine->SetFrameState({.keys = {}, .delta = 0.1f});
    const std::uint64_t before = Loop().ReloadsDone();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Loop().ReloadsDone() == before && std::chrono::steady_clock::now() < until) {
      GCore::FrameFunc();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(Loop().ReloadsDone(), before);
    Frame({});
  }
  // The red quads drawn in the last frame.
  std::vector<hgeQuad> Marks() {
    std::vector<hgeQuad> red;
    for (const auto& q : engine->Quads())
      if (q.quad.tex == 0 && q.quad.v[0].col == 0xFFFF3030) red.push_back(q.quad);
    return red;
  }
};

TEST_F(MakerViewLoopTest, ABrokenMapAtStartShowsItsMarksAndF3GoesToTheFirst) {
  Start("level.txt", "60 40\n30 20 35 21\n");
  EXPECT_EQ(Loop().Error(), "level.txt:2: ERROR: wrong line direction from (30, 20) to (35, 21)");
  // An empty map of the description's size, so that the marks have their places.
  EXPECT_EQ(Map().GetWidth(), 60u);
  EXPECT_EQ(Map().GetTile(30, 20), 0u);
  Frame({});
  // Two frames of four sides each and the line between them.
  EXPECT_EQ(Marks().size(), 9u);

  Save("level.txt", "60 40\n30 20 34 22\n");
  EXPECT_EQ(Loop().Error(), "");
  EXPECT_EQ(Marks().size(), 0u);
  EXPECT_EQ(Map().GetWidth(), 60u);

  Save("level.txt", "60 40\n30 20 34 22\n40 25 40 25 45 26\n");
  ASSERT_EQ(View().Marks().cells.size(), 2u);
  Press(kF3);
  EXPECT_FLOAT_EQ(X(), 40.5f);
  EXPECT_FLOAT_EQ(Y(), 25.5f);
  // The frame sits on the cell, now in the middle of the screen.
  const std::vector<hgeQuad> marks = Marks();
  ASSERT_FALSE(marks.empty());
  const GViewAxis columns = Columns();
  bool framed = false;
  for (const hgeQuad& q : marks) framed |= q.v[0].x == static_cast<float>(columns.ScreenOf(40.0));
  EXPECT_TRUE(framed);
}

TEST_F(MakerViewLoopTest, F3GoesToTheEdgeOfTheGridTheMessageNames) {
  Start("level.txt", "60 40\n0 0 59 0\n");
  Save("level.txt", "20 15\n0 0 10 0 10 40\n");
  ASSERT_EQ(Loop().Error(), "level.txt:2: ERROR: point (10, 40) on line 2 is outside the 20 x 15 grid");
  ASSERT_EQ(Map().GetWidth(), 60u);  // the last map that loaded stays
  Press(kF3);
  EXPECT_FLOAT_EQ(X(), 10.5f);
  EXPECT_FLOAT_EQ(Y(), 14.5f);
}

// No load waits for the overview picture: it is made the first time the zoom goes below 8 pixels a
// cell, and again for a map loaded while the view stays zoomed out.
TEST_F(MakerViewLoopTest, TheOverviewIsMadeOnlyOnceTheZoomGoesBelowEightPixels) {
  Start("level.txt", "60 40\n0 0 59 0\n");
  Press(kMinus, 3);
  ASSERT_EQ(View().Zoom().CellPixels(), 8.0f);
  EXPECT_FALSE(Loop().HasNewOverview());
  EXPECT_FALSE(View().Overview().Ready());
  Press(kMinus);
  EXPECT_TRUE(View().Overview().Ready());
  Save("level.txt", "60 40\n0 5 59 5\n");
  Frame({});
  EXPECT_TRUE(View().Overview().Ready());
}

// The rock a broken map starts on shows zoomed out too, so that its marks have a map around them.
TEST_F(MakerViewLoopTest, ABrokenMapAtStartHasItsOverviewToo) {
  Start("level.txt", "60 40\n30 20 35 21\n");
  ASSERT_FALSE(Loop().Error().empty());
  Press(kMinus, 4);
  ASSERT_EQ(View().Zoom().CellPixels(), 4.0f);
  std::vector<hgeQuad> overview;
  for (const auto& q : engine->Quads())
    if (q.quad.tex != 0 && q.quad.tex != Map().GetTileQuad(0)->tex && !IsGlyph(q.quad)) overview.push_back(q.quad);
  ASSERT_EQ(overview.size(), 1u);
  EXPECT_EQ(overview[0].v[2].x - overview[0].v[0].x, 240.0f);  // 60 cells of 4 pixels
  const std::vector<std::uint32_t> pixels = engine->TexturePixels(overview[0].tex);
  ASSERT_EQ(pixels.size(), 60u * 40u);
  EXPECT_EQ(pixels[0], GOverviewColor(0));
}

// Zoomed out until the map is shown whole, the view cannot move: F3 brings the zoom in just until it can.
TEST_F(MakerViewLoopTest, F3FromAWholeMapViewZoomsInUntilTheViewCanMove) {
  Start("level.txt", "60 40\n0 0 59 0\n");
  Press(kMinus, 3);
  ASSERT_EQ(View().Zoom().CellPixels(), 8.0f);  // 480 x 320 pixels: whole on the screen
  Save("level.txt", "60 40\n30 20 35 21\n");
  Press(kF3);
  EXPECT_EQ(View().Zoom().CellPixels(), 16.0f);  // 960 pixels wide: no longer whole
  EXPECT_FLOAT_EQ(X(), 30.5f);
  EXPECT_FLOAT_EQ(Y(), 20.5f);
}

TEST_F(MakerViewLoopTest, WarningsAreShownLoggedAndClearedByALoadWithout) {
  std::string description = "40 30\n0 0 10 0\n";
  for (int i = 0; i < 7; ++i) description += "5 " + std::to_string(i + 2) + "\n";
  Start("level.txt", description);
  ASSERT_EQ(Loop().Error(), "");
  ASSERT_EQ(Loop().Warnings().size(), 7u);
  EXPECT_EQ(Loop().Warnings()[0], "level.txt:3: warning: a polyline of one point draws nothing");
  EXPECT_THAT(engine->LogLines(), Contains("level.txt:9: warning: a polyline of one point draws nothing"));
  Frame({});
  std::vector<std::string> yellow;
  std::map<float, std::string> lines;
  for (const auto& q : engine->Quads())
    if (IsGlyph(q.quad) && q.quad.v[0].col == 0xFFFFE040)
      lines[q.quad.v[0].y] += static_cast<char>(std::lround(q.quad.v[0].tx * 256));
  for (const auto& [y, text] : lines) yellow.push_back(text);
  EXPECT_THAT(yellow, ElementsAre("level.txt:3: warning: a polyline of one point draws nothing",
                                  "level.txt:4: warning: a polyline of one point draws nothing",
                                  "level.txt:5: warning: a polyline of one point draws nothing",
                                  "level.txt:6: warning: a polyline of one point draws nothing",
                                  "level.txt:7: warning: a polyline of one point draws nothing", "and 2 more"));
  EXPECT_GE(lines.begin()->first, 50.0f);

  Save("level.txt", "40 30\n0 0 10 0\n");
  EXPECT_TRUE(Loop().Warnings().empty());

  // Past the hundred a report keeps, the rest are counted too.
  description = "40 30\n0 0 10 0\n";
  for (int i = 0; i < 1000; ++i) description += "5 " + std::to_string(i % 28 + 2) + "\n";
  Save("level.txt", description);
  Frame({});
  lines.clear();
  for (const auto& q : engine->Quads())
    if (IsGlyph(q.quad) && q.quad.v[0].col == 0xFFFFE040)
      lines[q.quad.v[0].y] += static_cast<char>(std::lround(q.quad.v[0].tx * 256));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines.rbegin()->second, "and 995 more");
}

// A warning wider than the window is broken at its spaces, whole, and the band grows to hold it.
TEST_F(MakerViewLoopTest, AWarningWiderThanTheWindowIsBrokenIntoLinesThatFit) {
  Start("level.txt", "40 30\n0 5 10 10\n4 0 4 20\n",
        "[system]\nScreenWidth=100\n[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n");
  ASSERT_EQ(Loop().Warnings().size(), 1u);
  const std::string warning = Loop().Warnings()[0];
  ASSERT_GT(warning.size(), 90u);  // one pixel a glyph in the decoding font
  Frame({});
  std::map<float, std::pair<float, std::string>> lines;  // by top: the left of the line and its text
  for (const auto& q : engine->Quads())
    if (IsGlyph(q.quad) && q.quad.v[0].col == 0xFFFFE040) {
      auto& [left, text] = lines[q.quad.v[0].y];
      if (text.empty()) left = q.quad.v[0].x;
      text += static_cast<char>(std::lround(q.quad.v[0].tx * 256));
    }
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const auto& [top, line] : lines) {
    EXPECT_LE(line.first + static_cast<float>(line.second.size()), 100.0f) << line.second;
    joined += (joined.empty() ? "" : " ") + line.second;
  }
  EXPECT_EQ(joined, warning);
}

// An error with its note, in a narrow window, takes as many lines as it needs: its band holds them all.
TEST_F(MakerViewLoopTest, TheErrorBandGrowsToHoldTheWholeMessage) {
  Start("level.txt", "40 30\n0 10 39 10\n10 5 20 10\n",
        "[system]\nScreenWidth=60\n[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n");
  ASSERT_NE(Loop().Error().find('\n'), std::string::npos);
  Frame({});
  float lastLine = 0.0f, bandBottom = 0.0f;
  std::size_t glyphs = 0;
  for (const auto& q : engine->Quads()) {
    if (IsGlyph(q.quad) && q.quad.v[0].col == 0xFFFF4040) {
      lastLine = std::max(lastLine, q.quad.v[2].y);
      ++glyphs;
    }
    if (q.quad.tex == 0 && q.quad.v[0].col == 0xD0000000) bandBottom = std::max(bandBottom, q.quad.v[2].y);
  }
  EXPECT_GE(glyphs, Loop().Error().size() - 60);  // all of it, but the spaces it was broken at
  EXPECT_GT(lastLine, 0.0f);
  EXPECT_LE(lastLine, bandBottom);
}

// The first bytes of a PNG file, as far as its size: all the recording engine reads of a texture.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1A\n";
  bytes += std::string("\0\0\0\x0D", 4) + "IHDR";
  for (std::uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
  return bytes;
}

TEST_F(MakerViewLoopTest, ASavedAtlasShowsABrokenOneKeepsTheOldAndSaysSo) {
  WriteFile("art/tiles.png", PngHeader(256, 384));
  const std::string atlas =
      std::filesystem::relative(scratch / "art/tiles.png", std::filesystem::path(delvora::ProgramDirectory()) / "data")
          .string();
  Start("level.grid", GridBytes(2, 1, {1, 2}), "[data]\nMapTexture=" + atlas + "\nMapGrid=demo.grid\n");
  const HTEXTURE first = Map().GetTileQuad(0)->tex;
  ASSERT_NE(first, 0u);
  const auto saveArt = [&](const std::string& bytes) {
    WriteFile("art/tiles.png", bytes);
    GArtWatch& art = *GCoreTestAccess::Art(*core);
    const std::uint64_t before = art.ReloadsDone();
    engine->SetFrameState({.keys = {}, .delta = 0.1f});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (art.ReloadsDone() == before && std::chrono::steady_clock::now() < until) {
      GCore::FrameFunc();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(art.ReloadsDone(), before);
  };

  saveArt(PngHeader(512, 768));
  const HTEXTURE second = Map().GetTileQuad(0)->tex;
  EXPECT_NE(second, first);
  EXPECT_EQ(core->GetHGE()->Texture_GetWidth(second), 512);
  EXPECT_EQ(core->GetHGE()->Texture_GetWidth(first), 0);  // given back
  EXPECT_EQ(GCoreTestAccess::Art(*core)->Error(), "");

  saveArt("not a picture");
  EXPECT_EQ(Map().GetTileQuad(0)->tex, second);
  const std::string error = GCoreTestAccess::Art(*core)->Error();
  EXPECT_EQ(error.rfind("Cannot load map texture data\\" + atlas + ": ", 0), 0u) << error;
  EXPECT_THAT(engine->LogLines(), Contains(error + "; the atlas in use stays"));
  Frame({});
  EXPECT_THAT(Lines(), Contains(::testing::Pair(::testing::Ge(50.0f), error)));

  saveArt(PngHeader(256, 384));
  EXPECT_EQ(GCoreTestAccess::Art(*core)->Error(), "");
}

}  // namespace
