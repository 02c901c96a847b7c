// explorer_test.cpp -- the explorer on small maps: walking rule, slides and held keys, objects, fog, the run
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include "compile_memory.h"
#include "dungeon/pieces.h"
#include "game_fixture.h"
#include "gdungeonobject.h"
#include "gexplorer.h"
#include "glevelobjects.h"
#include "gobject.h"
#include "gwalk.h"

using dungeon::ObjectKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A map from rows of tile codes, all rows as long as the first.
void Fill(GMap& map, const std::vector<std::vector<int>>& rows) {
  std::vector<std::uint8_t> tiles;
  for (const auto& row : rows) tiles.insert(tiles.end(), row.begin(), row.end());
  map.LoadTiles(static_cast<std::uint32_t>(rows[0].size()), static_cast<std::uint32_t>(rows.size()), tiles.data());
}

void Place(GMap& map, std::uint32_t x, std::uint32_t y, ObjectKind kind, const std::string& name = "") {
  auto* object = new GDungeonObject(x, y, kind, name);
  RegisterObject(object);
  map.AddObject(x, y, object);
}

// ---- The walking rule -------------------------------------------------------------------------------

struct StepCase {
  const char* name;
  std::vector<std::vector<int>> rows;
  std::uint32_t x, y;
  GWalkKey key;
  int toX, toY;  // -1: no step
};

class WalkRuleTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(WalkRuleTest, KeyTakesTheWayThePassageGoes) {
  const StepCase& c = GetParam();
  GMap map;
  Fill(map, c.rows);
  const std::uint8_t port = GStepPort(map, c.x, c.y, c.key);
  if (c.toX < 0) {
    EXPECT_EQ(port, 0) << "a step was found";
    return;
  }
  ASSERT_NE(port, 0) << "no step";
  std::uint32_t nx = 0, ny = 0;
  ASSERT_TRUE(GNeighbour(map, c.x, c.y, port, &nx, &ny));
  EXPECT_EQ(static_cast<int>(nx), c.toX);
  EXPECT_EQ(static_cast<int>(ny), c.toY);
}

using K = GWalkKey;
// Rising picture 12 13 over 16 17 between a passage on the lower left and one on the upper right;
// falling picture 14 15 over 18 19 between one on the upper left and one on the lower right.
const std::vector<std::vector<int>> kRising = {{0, 12, 13, 1}, {1, 16, 17, 0}};
const std::vector<std::vector<int>> kFalling = {{1, 14, 15, 0}, {0, 18, 19, 1}};

INSTANTIATE_TEST_SUITE_P(
    Steps, WalkRuleTest,
    ::testing::Values(
        StepCase{"StraightOpen", {{1, 1}}, 0, 0, K::Right, 1, 0},
        StepCase{"StraightBack", {{1, 1}}, 1, 0, K::Left, 0, 0},
        StepCase{"OpenOnOneSideOnly", {{1, 2}}, 0, 0, K::Right, -1, -1},
        StepCase{"IntoRock", {{1, 0}}, 0, 0, K::Right, -1, -1},
        StepCase{"OffTheMap", {{1, 1}}, 1, 0, K::Right, -1, -1},
        StepCase{"UpAVerticalPassage", {{2}, {2}}, 0, 1, K::Up, 0, 0},
        StepCase{"UpOnAHorizontalPassage", {{2, 0}, {1, 1}}, 0, 1, K::Up, -1, -1},
        StepCase{"ThroughACorner", {{6, 4}, {2, 2}}, 0, 0, K::Right, 1, 0},
        StepCase{"CrossingDown", {{0, 2, 0}, {1, 11, 1}, {0, 2, 0}}, 1, 1, K::Down, 1, 2},
        StepCase{"RisingInFromTheLeft", kRising, 0, 1, K::Right, 1, 1},
        StepCase{"RisingRightGoesUpRight", kRising, 1, 1, K::Right, 2, 0},
        StepCase{"RisingUpGoesAsRight", kRising, 1, 1, K::Up, 2, 0},
        StepCase{"RisingDownGoesAsLeft", kRising, 1, 1, K::Down, 0, 1},
        StepCase{"RisingLeftOut", kRising, 1, 1, K::Left, 0, 1},
        StepCase{"RisingTopRightOut", kRising, 2, 0, K::Right, 3, 0},
        StepCase{"RisingTopUpGoesAsRight", kRising, 2, 0, K::Up, 3, 0},
        StepCase{"RisingTopLeftGoesDownLeft", kRising, 2, 0, K::Left, 1, 1},
        StepCase{"RisingTopDownGoesAsLeft", kRising, 2, 0, K::Down, 1, 1},
        StepCase{"FallingRightGoesDownRight", kFalling, 1, 0, K::Right, 2, 1},
        StepCase{"FallingDownGoesAsRight", kFalling, 1, 0, K::Down, 2, 1},
        StepCase{"FallingUpGoesAsLeft", kFalling, 1, 0, K::Up, 0, 0},
        StepCase{"FallingBottomLeftGoesUpLeft", kFalling, 2, 1, K::Left, 1, 0},
        StepCase{"FallingBottomUpGoesAsLeft", kFalling, 2, 1, K::Up, 1, 0},
        StepCase{"FallingBottomDownGoesAsRight", kFalling, 2, 1, K::Down, 3, 1},
        StepCase{"FillQuarterIsRock", kRising, 3, 0, K::Left, 2, 0},
        StepCase{"SlopeNotJoinedAtItsEnd", {{0, 12, 13, 2}, {1, 16, 17, 0}}, 2, 0, K::Right, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkRuleTest, NearestWalkableCellTiesGoToTheLowerRowThenColumn) {
  GMap map;
  // Walkable cells at (1, 0), (0, 1), (2, 1) and (1, 2): all one cell from the centre of (1, 1).
  Fill(map, {{0, 21, 0}, {21, 0, 20}, {0, 20, 0}});
  std::uint32_t x = 9, y = 9;
  ASSERT_TRUE(GNearestWalkable(map, 1.5f, 1.5f, &x, &y));
  EXPECT_EQ(x, 1u);
  EXPECT_EQ(y, 0u);
  ASSERT_TRUE(GNearestWalkable(map, 1.5f, 1.9f, &x, &y));  // now the lower row is nearer
  EXPECT_EQ(x, 1u);
  EXPECT_EQ(y, 2u);
  ASSERT_TRUE(GNearestWalkable(map, -40.0f, 1.5f, &x, &y));  // from far off the map
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 1u);
  Fill(map, {{0, 0}, {12, 0}});
  EXPECT_FALSE(GNearestWalkable(map, 1.0f, 1.0f, &x, &y));
}

// Rooms and doorways, as the dungeon compiler draws them: a room from (1, 1) to (10, 6) whose right wall
// a passage along row 3 leaves through, out to (15, 3).
class RoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string text = "18 9 dungeon\nroom 1 1 10 6\n10 3 15 3\n";
    const gridwright::CompiledGrid grid = gridwright::compileInMemory(text.data(), text.size(), "room.txt");
    ASSERT_EQ(grid.message, "");
    map.LoadTiles(grid.width, grid.height, grid.cells.data());
  }
  // Where key takes the walker from (x, y), or (-1, -1) when nowhere.
  std::pair<int, int> Step(std::uint32_t x, std::uint32_t y, GWalkKey key) {
    std::uint32_t nx = 0, ny = 0;
    const std::uint8_t port = GStepPort(map, x, y, key);
    if (port == 0 || !GNeighbour(map, x, y, port, &nx, &ny)) return {-1, -1};
    return {static_cast<int>(nx), static_cast<int>(ny)};
  }
  GMap map;
};

TEST_F(RoomTest, FloorIsOpenEveryWayAndTheDoorwayLeadsOut) {
  EXPECT_TRUE(dungeon::PieceOf(static_cast<std::uint8_t>(map.GetTile(4, 4))).floor);
  EXPECT_EQ(Step(4, 4, K::Up), std::make_pair(4, 3));  // straight, not a diagonal, inside a room
  EXPECT_EQ(Step(4, 4, K::Down), std::make_pair(4, 5));
  EXPECT_EQ(Step(4, 4, K::Left), std::make_pair(3, 4));
  EXPECT_EQ(Step(1, 1, K::Left), std::make_pair(-1, -1));  // the wall
  EXPECT_EQ(Step(1, 1, K::Up), std::make_pair(-1, -1));
  EXPECT_EQ(Step(10, 4, K::Right), std::make_pair(-1, -1));
  EXPECT_EQ(Step(10, 3, K::Right), std::make_pair(11, 3));  // the doorway
  EXPECT_EQ(Step(11, 3, K::Left), std::make_pair(10, 3));
  EXPECT_EQ(Step(11, 3, K::Up), std::make_pair(-1, -1));
}

TEST_F(RoomTest, StandingInARoomShowsAllOfIt) {
  delvora::RecordingEngineRef engine;
  GExplorer explorer(engine.get());
  float cx = 1.5f, cy = 1.5f;
  explorer.Update(map, {.explore = true}, 0.0f, &cx, &cy);
  ASSERT_EQ(explorer.X(), 1u);
  ASSERT_EQ(explorer.Y(), 1u);
  EXPECT_TRUE(explorer.SeenCells().Seen(10, 6));  // 9 steps away, but in the room
  EXPECT_TRUE(explorer.SeenCells().Seen(11, 3));  // the doorway's passage
  EXPECT_FALSE(explorer.SeenCells().Seen(15, 3));
}

// A room far larger than one frame's share shows near the explorer at once and whole a few frames later.
TEST(HugeRoomTest, ShowsOverFramesNearestFirst) {
  const std::string text = "700 700 dungeon\nroom 0 0 699 699\n";
  const gridwright::CompiledGrid grid = gridwright::compileInMemory(text.data(), text.size(), "hall.txt");
  ASSERT_EQ(grid.message, "");
  GMap map;
  map.LoadTiles(grid.width, grid.height, grid.cells.data());
  delvora::RecordingEngineRef engine;
  GExplorer explorer(engine.get());
  float cx = 0.5f, cy = 0.5f;
  explorer.Update(map, {.explore = true}, 0.0f, &cx, &cy);
  ASSERT_EQ(explorer.X(), 0u);
  EXPECT_TRUE(explorer.SeenCells().Seen(100, 100));
  EXPECT_FALSE(explorer.SeenCells().Seen(699, 699)) << "a whole room of 490,000 cells in one frame";
  int frames = 1;
  for (; frames < 100 && !explorer.SeenCells().Seen(699, 699); ++frames) explorer.Update(map, {}, 1.0f / 60, &cx, &cy);
  EXPECT_TRUE(explorer.SeenCells().Seen(699, 699));
  EXPECT_LE(frames, static_cast<int>((700 * 700) / GFog::roomCellsPerCall + 2));
}

// ---- The explorer on a map of its own ----------------------------------------------------------------

class ExplorerTest : public ::testing::Test {
 protected:
  void TearDown() override { DestroyAllObjects(); }

  // One frame of the given controls; returns whether the explorer had the move keys.
  bool Frame(GExplorer::Controls controls = {}, float dt = 1.0f / 64.0f) {
    return explorer.Update(map, controls, dt, &centerX, &centerY);
  }
  void PressExplore() {
    Frame({.explore = true});
    Frame();
  }
  // A tap of one move key, then frames until its slide is over.
  void Tap(GWalkKey key) {
    GExplorer::Controls controls;
    controls.*Member(key) = true;
    Frame(controls);
    for (int i = 0; i < 8; ++i) Frame();
  }
  static bool GExplorer::Controls::*Member(GWalkKey key) {
    constexpr bool GExplorer::Controls::*members[] = {&GExplorer::Controls::left, &GExplorer::Controls::right,
                                                       &GExplorer::Controls::up, &GExplorer::Controls::down};
    return members[static_cast<int>(key)];
  }
  std::vector<std::string> Log() const { return engine->LogLines(); }
  // The registered objects as (x, y, kind), sorted; each must also be on its cell's list.
  std::vector<std::string> Registered() const {
    std::vector<std::string> all;
    for (GObject* object : objectList) {
      auto* d = dynamic_cast<GDungeonObject*>(object);
      if (!d) continue;
      const auto on = GObjectsOn(map, d->GetCellX(), d->GetCellY());
      EXPECT_NE(std::find(on.begin(), on.end(), d), on.end()) << "registered but on no list";
      all.push_back(std::to_string(d->GetCellX()) + "," + std::to_string(d->GetCellY()) + " " +
                    std::string(dungeon::KindRow(d->Kind()).word));
    }
    std::sort(all.begin(), all.end());
    return all;
  }

  delvora::RecordingEngineRef engine;
  HGE* hge = engine.get();
  GMap map;
  GExplorer explorer{hge};
  float centerX = 0.0f, centerY = 0.0f;
};

// A corridor of 8 cells: start, key, door, treasure, treasure, a second door, exit.
class CorridorTest : public ExplorerTest {
 protected:
  void SetUp() override {
    Fill(map, {{21, 1, 1, 1, 1, 1, 1, 20}});
    Place(map, 0, 0, ObjectKind::Start);
    Place(map, 1, 0, ObjectKind::Key);
    Place(map, 2, 0, ObjectKind::Door);
    Place(map, 3, 0, ObjectKind::Treasure);
    Place(map, 4, 0, ObjectKind::Treasure);
    Place(map, 5, 0, ObjectKind::Door);
    Place(map, 7, 0, ObjectKind::Exit);
  }
};

TEST_F(CorridorTest, WalksThroughKeyDoorAndTreasureToTheExit) {
  centerX = 6.0f;
  PressExplore();
  ASSERT_EQ(explorer.GetMode(), GExplorer::Mode::Exploring);
  EXPECT_EQ(explorer.X(), 0u);
  EXPECT_FLOAT_EQ(centerX, 0.5f);
  EXPECT_FLOAT_EQ(centerY, 0.5f);
  EXPECT_EQ(explorer.TreasureTotal(), 2);
  Tap(GWalkKey::Left);  // nothing there
  EXPECT_EQ(explorer.X(), 0u);
  for (int i = 0; i < 4; ++i) Tap(GWalkKey::Right);
  EXPECT_EQ(explorer.X(), 4u);
  Tap(GWalkKey::Right);  // the second door: no key left
  EXPECT_EQ(explorer.X(), 4u);
  EXPECT_EQ(explorer.TreasureFound(), 2);
  EXPECT_THAT(Log(), ElementsAre("Explorer enters at (0, 0)", "Explorer picks up a key at (1, 0)",
                                 "Explorer opens the door at (2, 0)", "Explorer finds treasure 1 of 2 at (3, 0)",
                                 "Explorer finds treasure 2 of 2 at (4, 0)",
                                 "Explorer is stopped by a locked door at (5, 0)"));
  // What is left: the start, the second door and the exit, each on its cell's list.
  EXPECT_THAT(Registered(), ElementsAre("0,0 start", "5,0 door", "7,0 exit"));
}

// A named key opens the doors of its name and only those, and is kept; unnamed keys still open unnamed
// doors and are used up. A restart puts the names back on the map.
TEST_F(ExplorerTest, NamedKeysOpenTheirDoorsAndAreKept) {
  Fill(map, {{21, 1, 1, 1, 1, 1, 1, 1, 20}});
  Place(map, 0, 0, ObjectKind::Start);
  Place(map, 1, 0, ObjectKind::Key, "red");
  Place(map, 2, 0, ObjectKind::Door, "blue");
  Place(map, 1, 0, ObjectKind::Key);
  PressExplore();
  Tap(GWalkKey::Right);
  EXPECT_EQ(explorer.KeysHeld(), 2);
  EXPECT_THAT(explorer.KeyNames(), ElementsAre("red"));
  Tap(GWalkKey::Right);  // the blue door takes neither key
  EXPECT_EQ(explorer.X(), 1u);
  GRestoreObjects(map, {{0, 0, ObjectKind::Start},
                        {1, 0, ObjectKind::Key, "red"},
                        {2, 0, ObjectKind::Door, "red"},
                        {3, 0, ObjectKind::Door, "red"},
                        {4, 0, ObjectKind::Door},
                        {5, 0, ObjectKind::Key, "blue"},
                        {6, 0, ObjectKind::Door, "blue"},
                        {6, 0, ObjectKind::Door, "red"},
                        {8, 0, ObjectKind::Exit}});
  Tap(GWalkKey::Right);  // the red key was picked up before: the red doors open and it stays
  Tap(GWalkKey::Right);
  Tap(GWalkKey::Right);  // an unnamed door: the unnamed key goes
  Tap(GWalkKey::Right);
  Tap(GWalkKey::Right);  // both doors of the cell open
  EXPECT_EQ(explorer.X(), 6u);
  EXPECT_EQ(explorer.KeysHeld(), 2);
  EXPECT_THAT(explorer.KeyNames(), ElementsAre("blue", "red"));
  EXPECT_THAT(Log(), ElementsAre("Explorer enters at (0, 0)", "Explorer picks up a key at (1, 0)",
                                 "Explorer picks up the red key at (1, 0)",
                                 "Explorer is stopped by a locked blue door at (2, 0)",
                                 "Explorer opens the red door at (2, 0)", "Explorer opens the red door at (3, 0)",
                                 "Explorer opens the door at (4, 0)", "Explorer picks up the blue key at (5, 0)",
                                 "Explorer opens the red door at (6, 0)", "Explorer opens the blue door at (6, 0)"));
}

TEST_F(CorridorTest, ExitEndsTheLevelAndEnterStartsItAgain) {
  // A key more, so that both doors open.
  Place(map, 1, 0, ObjectKind::Key);
  PressExplore();
  for (int i = 0; i < 7; ++i) Tap(GWalkKey::Right);
  ASSERT_EQ(explorer.GetMode(), GExplorer::Mode::AtExit);
  EXPECT_EQ(explorer.X(), 7u);
  ASSERT_FALSE(Log().empty());
  // 8 walkable cells, all seen; the frame after the press, 6 taps of 9 frames of 1/64 s and the
  // frame of the last step: 56 / 64 s.
  EXPECT_EQ(Log().back(), "Explorer reaches the exit at (7, 0): 2 of 2 treasures, 100% seen, 0.9 s");
  Tap(GWalkKey::Left);  // the panel is up: no walking
  EXPECT_EQ(explorer.X(), 7u);
  EXPECT_THAT(Registered(), ElementsAre("0,0 start", "7,0 exit"));

  PressExplore();
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Exploring);
  EXPECT_EQ(explorer.X(), 0u);
  EXPECT_EQ(explorer.KeysHeld(), 0);
  EXPECT_EQ(explorer.TreasureFound(), 0);
  EXPECT_FALSE(explorer.SeenCells().Seen(7, 0));
  EXPECT_THAT(Registered(), ElementsAre("0,0 start", "1,0 key", "1,0 key", "2,0 door", "3,0 treasure",
                                        "4,0 treasure", "5,0 door", "7,0 exit"));
  EXPECT_EQ(Log().back(), "Explorer enters at (0, 0)");
}

TEST_F(CorridorTest, ExploreAgainLeavesTheExplorerAndGivesTheCameraBack) {
  PressExplore();
  Tap(GWalkKey::Right);
  EXPECT_FALSE(Frame({.explore = true}));
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Camera);
  EXPECT_EQ(explorer.Fog(), nullptr);
  EXPECT_FALSE(Frame({.right = true}));  // the camera's again
  EXPECT_EQ(explorer.X(), 1u);
  Frame();
  PressExplore();
  EXPECT_EQ(explorer.X(), 1u);
  EXPECT_EQ(explorer.KeysHeld(), 1);
}

TEST_F(CorridorTest, AltEnterNeverTogglesExploring) {
  engine->SetFrameState({.keys = {HGEK_ALT, HGEK_ENTER}});
  Frame({.explore = true});
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Camera);
  EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(ExplorerTest, HeldKeysRepeatEightOrSixteenCellsASecond) {
  std::vector<int> row(60, 1);
  row.front() = 21;
  row.back() = 20;
  Fill(map, {row});
  PressExplore();
  for (int i = 0; i < 64; ++i) Frame({.right = true});  // one second
  EXPECT_EQ(explorer.X(), 8u);  // steps at 0, 1/8, ... 7/8 s
  while (explorer.Sliding()) Frame();
  const std::uint32_t from = explorer.X();
  for (int i = 0; i < 64; ++i) Frame({.right = true, .fast = true});
  EXPECT_EQ(explorer.X() - from, 16u);
}

TEST_F(ExplorerTest, SlidesOverAnEighthOfASecondAndKeepsAPressMadeDuringIt) {
  Fill(map, {{6, 1, 4}, {2, 0, 2}, {5, 1, 3}});
  PressExplore();  // no start: the walkable cell nearest the view's centre (0, 0)
  ASSERT_EQ(explorer.X(), 0u);
  Frame({.right = true});
  Frame();
  Frame({.right = true});  // pressed again during the slide, and let go
  Frame();
  EXPECT_TRUE(explorer.Sliding());
  EXPECT_NEAR(centerX, 0.5f + 3.0f / 8.0f, 1e-5f);  // 3 of 8 frames of the slide
  EXPECT_FLOAT_EQ(centerY, 0.5f);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(explorer.X(), 1u);
  EXPECT_EQ(explorer.Y(), 0u);
  Frame();  // 8 of 8: the first slide ends and the kept press is taken
  EXPECT_EQ(explorer.X(), 2u);
  EXPECT_EQ(explorer.Y(), 0u);
  Frame();
  EXPECT_EQ(explorer.X(), 2u);  // no press left
}

TEST_F(ExplorerTest, NoWalkableCellIsSaidAndCameraModeStays) {
  Fill(map, {{0, 12}, {17, 0}});
  EXPECT_FALSE(Frame({.explore = true}));
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Camera);
  EXPECT_FALSE(explorer.Message().empty());
  for (int i = 0; i < 64 * 4; ++i) Frame();
  EXPECT_TRUE(explorer.Message().empty());
  // Said again, it goes with the map it was about: a reload that brings a passage clears it at once.
  EXPECT_FALSE(Frame({.explore = true}));
  ASSERT_FALSE(explorer.Message().empty());
  Fill(map, {{21, 1, 20}});
  explorer.MapReplaced(map, &centerX, &centerY);
  EXPECT_TRUE(explorer.Message().empty());
}

// A corridor of 20 cells with a torch at 12: the explorer sees 6 steps; the torch, once seen, lights 3.
TEST_F(ExplorerTest, FogClearsAlongThePassageAndStays) {
  std::vector<int> row(20, 1);
  row.front() = 21;
  row.back() = 20;
  Fill(map, {{row}, std::vector<int>(20, 0)});
  Place(map, 12, 0, ObjectKind::Torch);
  PressExplore();
  const auto seen = [&] {
    std::string cells;
    for (std::uint32_t x = 0; x < 20; ++x) cells += explorer.SeenCells().Seen(x, 0) ? '#' : '.';
    return cells;
  };
  EXPECT_EQ(seen(), "#######.............");
  EXPECT_TRUE(explorer.SeenCells().Seen(3, 1));  // the rock beside a seen passage
  EXPECT_FALSE(explorer.SeenCells().Seen(9, 1));
  EXPECT_EQ(explorer.SeenCells().SeenPercent(), 35);
  Tap(GWalkKey::Right);
  EXPECT_EQ(seen(), "########............");
  for (int i = 0; i < 5; ++i) Tap(GWalkKey::Right);  // at 6, the torch at 12 comes into sight
  EXPECT_EQ(seen(), "################....");
  for (int i = 0; i < 6; ++i) Tap(GWalkKey::Left);
  EXPECT_EQ(seen(), "################....");
}

TEST_F(ExplorerTest, ClosedDoorsBlockTheSight) {
  Fill(map, {{21, 1, 1, 1, 1, 20}});
  Place(map, 2, 0, ObjectKind::Door);
  PressExplore();
  EXPECT_TRUE(explorer.SeenCells().Seen(2, 0));
  EXPECT_FALSE(explorer.SeenCells().Seen(3, 0));
}

TEST_F(ExplorerTest, ReloadKeepsAWalkableCellElseMovesToTheNearest) {
  Fill(map, {{21, 1, 1, 1, 20}});
  Place(map, 3, 0, ObjectKind::Treasure);
  PressExplore();
  Tap(GWalkKey::Right);
  Tap(GWalkKey::Right);
  ASSERT_EQ(explorer.X(), 2u);
  // The same map: the explorer stays, the counts start again.
  Fill(map, {{21, 1, 1, 1, 20}});
  explorer.MapReplaced(map, &centerX, &centerY);
  EXPECT_EQ(explorer.X(), 2u);
  EXPECT_EQ(explorer.TreasureTotal(), 0);
  EXPECT_EQ(explorer.SeenCells().SeenPercent(), 100);
  // Its cell is rock now.
  Fill(map, {{21, 20, 0, 0, 0}, {0, 0, 0, 22, 0}, {0, 0, 0, 23, 0}});
  explorer.MapReplaced(map, &centerX, &centerY);
  EXPECT_EQ(explorer.X(), 1u);
  EXPECT_EQ(explorer.Y(), 0u);
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Exploring);
  Fill(map, {{0}});
  explorer.MapReplaced(map, &centerX, &centerY);
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Camera);
  EXPECT_FALSE(explorer.Message().empty());
}

// ---- The explorer in the running game ----------------------------------------------------------------

// 30 x 20 cells of rock with a corridor along row 10 and the start at (15, 10); 800 x 600 pixels.
class ExplorerGameTest : public RunningGameTest {
 protected:
  void SetUp() override {
    std::vector<int> cells(30 * 20, 0);
    for (int x = 0; x < 30; ++x) cells[10 * 30 + x] = x == 0 ? 21 : x == 29 ? 20 : 1;
    grid = GridBytes(30, 20, cells);
    RunningGameTest::SetUp();
    Place(*GCoreTestAccess::Map(*core), 15, 10, ObjectKind::Start);
  }
  void TearDown() override {
    RunningGameTest::TearDown();
    DestroyAllObjects();
  }
  void Frame(std::vector<int> keys = {}) {
    engine->SetFrameState({.keys = std::move(keys), .delta = 1.0f / 64.0f});
    GCore::FrameFunc();
  }
  // Tile quads of one drawn frame.
  std::size_t TilesDrawn() {
    engine->ClearRecords();
    GCore::RenderFunc();
    return static_cast<std::size_t>(std::count_if(engine->Quads().begin(), engine->Quads().end(),
                                                   [](const auto& q) { return q.quad.tex == 1; }));
  }
  GExplorer& Explorer() { return GCoreTestAccess::Explorer(*core); }
};

TEST_F(ExplorerGameTest, EnterPutsTheExplorerOnTheStartAndTheArrowsWalkIt) {
  Frame();
  EXPECT_EQ(TilesDrawn(), 130u);
  Frame({HGEK_ENTER});
  ASSERT_EQ(Explorer().GetMode(), GExplorer::Mode::Exploring);
  EXPECT_FLOAT_EQ(X(), 15.5f);
  EXPECT_FLOAT_EQ(Y(), 10.5f);
  EXPECT_THAT(engine->LogLines(), ElementsAre("Explorer enters at (15, 10)"));
  // The fog hides all but the corridor within sight and the rock along it.
  EXPECT_EQ(TilesDrawn(), 3u * 13u);
  Frame();
  Frame({HGEK_RIGHT});
  EXPECT_EQ(Explorer().X(), 16u);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_FLOAT_EQ(X(), 16.5f);  // the camera follows; the map's bounds are not reached
  // Enter again: the camera scrolls with the arrows once more.
  Frame({HGEK_ENTER});
  Frame({HGEK_LEFT});
  EXPECT_EQ(Explorer().GetMode(), GExplorer::Mode::Camera);
  EXPECT_LT(X(), 16.5f);
  EXPECT_EQ(Explorer().X(), 16u);
  EXPECT_GE(TilesDrawn(), 130u);
}

TEST_F(ExplorerGameTest, ExploreIsRebound) {
  engine->SetFile("game.cfg", "[data]\nMapTexture=tiles.png\nMapGrid=demo.grid\n[controls]\nExplore=E\n");
  GCoreTestAccess::LoadConfig(*core);
  Frame({HGEK_ENTER});
  EXPECT_EQ(Explorer().GetMode(), GExplorer::Mode::Camera);
  Frame({HGEK_A + 4});
  EXPECT_EQ(Explorer().GetMode(), GExplorer::Mode::Exploring);
}

// The same corridor with a treasure and the exit just right of the start, and a font whose glyphs tell
// their characters.
class ExplorerTextTest : public ExplorerGameTest {
 protected:
  void SetUp() override {
    UseDecodingFont();
    ExplorerGameTest::SetUp();
    Place(*GCoreTestAccess::Map(*core), 16, 10, ObjectKind::Treasure);
    Place(*GCoreTestAccess::Map(*core), 17, 10, ObjectKind::Exit);
  }
  // The text of one drawn frame, a line per screen row, top first.
  std::vector<std::string> Text() {
    engine->ClearRecords();
    GCore::RenderFunc();
    std::map<float, std::string> rows;
    for (const auto& recorded : engine->Quads()) {
      if (recorded.quad.tex == 2) rows[recorded.quad.v[0].y] += static_cast<char>(std::lround(recorded.quad.v[0].tx * 256));
    }
    std::vector<std::string> lines;
    for (const auto& [y, line] : rows) lines.push_back(line);
    return lines;
  }
};

TEST_F(ExplorerTextTest, ThirdLineWhileExploringAndThePanelAtTheExit) {
  Frame();
  EXPECT_EQ(Text().size(), 2u);  // camera mode: the two lines alone
  Frame({HGEK_ENTER});
  for (int i = 0; i < 32; ++i) Frame();  // half a second; 13 of the 30 cells of the corridor seen
  std::vector<std::string> text = Text();
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[2], "Treasure 0/1  Keys 0  0.5 s  43% seen");
  Frame({HGEK_RIGHT});
  for (int i = 0; i < 8; ++i) Frame();
  Frame({HGEK_RIGHT});
  ASSERT_EQ(Explorer().GetMode(), GExplorer::Mode::AtExit);
  ASSERT_FALSE(engine->LogLines().empty());
  EXPECT_EQ(engine->LogLines().back(), "Explorer reaches the exit at (17, 10): 1 of 1 treasures, 50% seen, 0.7 s");
  text = Text();
  EXPECT_THAT(text, ElementsAre(::testing::StartsWith("Center: "), ::testing::StartsWith("FPS:"),
                                "Treasure 1/1  Keys 0  0.7 s  50% seen", "You reached the exit!", "Treasure 1 of 1",
                                "Keys held 0", "Time 0.7 s", "Seen 50%", "Press Enter to play again"));
}

// The keys' figure counts every key held and names the named ones after it.
TEST_F(ExplorerTextTest, ThirdLineNamesTheKeys) {
  Place(*GCoreTestAccess::Map(*core), 16, 10, ObjectKind::Key, "red");
  Place(*GCoreTestAccess::Map(*core), 16, 10, ObjectKind::Key);
  Frame({HGEK_ENTER});
  Frame();
  Frame({HGEK_RIGHT});
  for (int i = 0; i < 8; ++i) Frame();
  const std::vector<std::string> text = Text();
  ASSERT_EQ(text.size(), 3u);
  EXPECT_THAT(text[2], ::testing::StartsWith("Treasure 1/1  Keys 2 red  0.2 s"));
}

}  // namespace
