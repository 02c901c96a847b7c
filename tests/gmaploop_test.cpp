// gmaploop_test.cpp -- the map maker's loop: a map named on the command line, reloads, their errors, the loading screen
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <thread>

#include "game_fixture.h"
#include "gdungeonobject.h"
#include "gmaploop.h"
#include "hgefont.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string shownError;
void CaptureError(const char* text) { shownError = text; }

// The raw falling diagonal of "5 3 / 0 0 4 2" after the fix-up: its end point becomes a dead end.
const std::vector<unsigned> kFalling = {14, 15, 0, 0, 0, 18, 19, 14, 15, 0, 0, 0, 18, 19, 20};
// "8 6 / 0 0 5 0 5 5": along the top, then down column 5.
const std::vector<unsigned> kCorner = {21, 1, 1, 1, 1, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0,
                                       0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 22, 0, 0};

// The kinds of the registered dungeon objects, by id.
std::vector<int> DungeonKinds() {
  std::vector<int> found;
  for (GObject* o : objectList) {
    if (auto* d = dynamic_cast<GDungeonObject*>(o)) found.push_back(static_cast<int>(d->Kind()));
  }
  return found;
}

std::vector<unsigned> Tiles(const GMap& map) {
  std::vector<unsigned> tiles;
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y)
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) tiles.push_back(map.GetTile(x, y));
  return tiles;
}

class GMapLoopTest : public GameTest {
 protected:
  void TearDown() override {
    core.reset();
    GameTest::TearDown();
  }

  // Starts the game as far as its frame loop, playing the file written as name (or the MapGrid grid).
  void Start(const std::string& name = "") {
    SetUpGame(PatternGrid(30, 30));
    UseDecodingFont();
    core = std::make_unique<GCore>();
    if (!name.empty()) core->PlayMap(name, (scratch / name).string());
    StartCore(*core);
  }

  GMap& Map() { return *GCoreTestAccess::Map(*core); }
  GMapLoop& Loop() { return GCoreTestAccess::Loop(*core); }

  // Runs frames of 0.1 s until the loop has noticed a change, loaded it and swapped it in or failed.
  void FramesUntilReloaded() {
    engine->SetFrameState({.keys = {}, .delta = 0.1f});
    const std::uint64_t before = Loop().ReloadsDone();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      GCore::FrameFunc();
      if (Loop().ReloadsDone() > before) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "no reload finished";
  }

  std::unique_ptr<GCore> core;
};

TEST_F(GMapLoopTest, PlaysADescriptionCompiledInMemoryOrAGridNamedOnTheCommandLine) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  EXPECT_EQ(Tiles(Map()), kFalling);
  EXPECT_FALSE(std::filesystem::exists(scratch / "level.grid"));
  core.reset();

  WriteFile("other.grid", GridBytes(2, 1, {7, 9}));
  Start("other.grid");
  EXPECT_EQ(Tiles(Map()), (std::vector<unsigned>{7, 9}));
}

// A grid file longer than its header says still loads by the loader's rules, with a line in game.log; a
// dungeon's object trailer is no such excess.
TEST_F(GMapLoopTest, BytesBeyondTheHeaderAreLoggedAndIgnored) {
  using namespace std::string_literals;
  const std::string trailer = "DLVO\x01\x01\x00\x00\x00\x01\x00\x00\x00\x02"s;
  const struct {
    std::string bytes;
    std::vector<unsigned> tiles;
    std::string line;  // empty: none
  } cases[] = {
      {GridBytes(2, 1, {7, 9}), {7, 9}, ""},
      {GridBytes(2, 1, {7, 9}) + "xyz", {7, 9},
       "other.grid: the file holds 3 bytes more than its 2 x 1 header says; they are ignored"},
      {GridBytes(0, 0) + std::string(10, '\0'), {},
       "other.grid: the header gives a 0 x 0 grid, yet 10 more bytes follow; the map is empty"},
      {GridBytes(2, 1, {7, 9}) + trailer, {7, 9}, ""},
      {GridBytes(2, 1, {7, 9}) + trailer + "!!", {7, 9},
       "other.grid: the file holds 2 bytes more than its 2 x 1 header says; they are ignored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    core.reset();
    WriteFile("other.grid", c.bytes);
    Start("other.grid");
    EXPECT_EQ(Tiles(Map()), c.tiles);
    std::vector<std::string> expected;
    if (!c.line.empty()) expected.push_back(c.line);
    EXPECT_EQ(engine->LogLines(), expected);
    engine->ClearRecords();
  }
}

struct StartFailure {
  const char* name;
  const char* file;  // written under the scratch directory unless empty
  std::string bytes;
  const char* text;  // before the last-error suffix; {path} stands for the absolute path
  const char* explained;  // the log line before the exception's, naming the file; "" for none
  bool waits;             // the file is there: the game opens on an empty map and shows the text
};

class GMapLoopStartTest : public GameTest, public ::testing::WithParamInterface<StartFailure> {};

// A map that is not there ends the game at start as always; one that is there but broken opens the
// game on an empty map with the error shown, which the player leaves with status 0.
TEST_P(GMapLoopStartTest, AMissingMapIsAStartUpFailureABrokenOneWaits) {
  const StartFailure& c = GetParam();
  shownError.clear();  // a case before, in the same run, may have shown one
  SetUpGame(PatternGrid(3, 3));
  if (!c.bytes.empty()) WriteFile(c.file, c.bytes);
  const std::string path = (scratch / c.file).string();
  const std::string text = std::regex_replace(c.text, std::regex("\\{path\\}"), path);

  if (c.waits) {
    EXPECT_EQ(GRunGame(&CaptureError, c.file, path.c_str()), 0);
    EXPECT_EQ(shownError, "");
    EXPECT_THAT(engine->LogLines(), Contains(HasSubstr(text)));
    EXPECT_GT(engine->FramesRun(), 0);
  } else {
    EXPECT_EQ(GRunGame(&CaptureError, c.file, path.c_str()), 1);
    EXPECT_EQ(shownError.substr(0, shownError.find("\r\n")), text);
    EXPECT_THAT(shownError, HasSubstr("\r\nGetLastError="));
    if (*c.explained)
      EXPECT_THAT(engine->LogLines(), ElementsAre(c.explained, "EXCEPTION: " + shownError));
    else
      EXPECT_THAT(engine->LogLines(), ElementsAre("EXCEPTION: " + shownError));
  }
  EXPECT_EQ(engine->LiveTextures(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, GMapLoopStartTest,
    ::testing::Values(
        StartFailure{"WrongDirection", "bad.txt", "6 3\n0 0 3 1\n",
                     "bad.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)", "", true},
        StartFailure{"NoDimensions", "empty.txt", "\n", "empty.txt:1: ERROR: Cannot load grid dimensions", "", true},
        StartFailure{"DiagonalOverPassage", "clash.txt", "6 3\n0 1 5 1\n0 0 4 2\n",
                     "clash.txt:3: ERROR: invalid surface combination at (0, 1): new=18, old=1", "", true},
        StartFailure{"MissingDescription", "nope.txt", "", "ERROR: cannot open input file nope.txt", "", false},
        StartFailure{"MissingGrid", "nope.grid", "", "Cannot load grid from {path}",
                     "nope.grid cannot be opened: No such file or directory", false},
        StartFailure{"ShortGrid", "short.grid", GridBytes(3, 2, {1}), "short.grid: Cannot read grid dimentions", "",
                     true},
        StartFailure{"ShortHeader", "header.grid", "ab", "header.grid: Cannot read grid dimentions", "", true},
        StartFailure{"BadObjectTrailer", "bad.grid", GridBytes(1, 1, {0}) + TrailerBytes({{0, 0, 9}}),
                     "bad.grid: Cannot read grid objects: object 1 has the unknown kind 9", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GMapLoopTest, AnEditedDescriptionIsDrawnAroundTheClampedCentreUntilTheChosenOneFitsAgain) {
  WriteFile("level.txt", "40 40\n0 0 39 0\n");
  Start("level.txt");
  GCoreTestAccess::CenterX(*core) = 30.0f;
  GCoreTestAccess::CenterY(*core) = 20.0f;

  WriteFile("level.txt", "8 6\n0 0 5 0 5 5\n");
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), kCorner);
  EXPECT_EQ(Loop().Error(), "");
  // 800 x 600 pixels on 8 x 6 cells: the centre is clamped as far right and down as it goes.
  EXPECT_NEAR(GCoreTestAccess::CenterX(*core), 8 - 6.26f, 1e-4);
  EXPECT_NEAR(GCoreTestAccess::CenterY(*core), 6 - 4.6975f, 1e-4);

  // The map grown back (the smaller one was a typo in the size line) shows the chosen place again.
  WriteFile("level.txt", "40 40\n0 0 39 0\n");
  FramesUntilReloaded();
  GCore::FrameFunc();
  EXPECT_FLOAT_EQ(GCoreTestAccess::CenterX(*core), 30.0f);
  EXPECT_FLOAT_EQ(GCoreTestAccess::CenterY(*core), 20.0f);
}

TEST_F(GMapLoopTest, ABrokenEditKeepsTheMapAndShowsWhyUntilAFixedOneLoads) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");

  WriteFile("level.txt", "6 3\n0 0 3 1\n");
  FramesUntilReloaded();
  const std::string error = "level.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)";
  EXPECT_EQ(Loop().Error(), error);
  EXPECT_EQ(Tiles(Map()), kFalling);
  EXPECT_THAT(engine->LogLines(), ElementsAre(error));
  engine->ClearRecords();
  GCore::RenderFunc();
  bool band = false, red = false;
  for (const auto& q : engine->Quads()) {
    band = band || (q.quad.tex == 0 && q.quad.v[0].y > 40.0f);
    red = red || (q.quad.tex != 0 && q.quad.v[0].col == 0xFFFF4040);
  }
  EXPECT_TRUE(band) << "no band behind the error";
  EXPECT_TRUE(red) << "the error is not drawn in red";

  WriteFile("level.txt", "8 6\n0 0 5 0 5 5\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "");
  EXPECT_EQ(Tiles(Map()), kCorner);
  engine->ClearRecords();
  GCore::RenderFunc();
  for (const auto& q : engine->Quads()) EXPECT_NE(q.quad.tex, 0u) << "the error band is still drawn";
}

// The band shows the notes that explain an error below it: here the passage the diagonal was drawn over.
TEST_F(GMapLoopTest, TheErrorBandShowsTheNotesThatExplainTheError) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  WriteFile("level.txt", "6 3\n0 1 5 1\n0 0 4 2\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(),
            "level.txt:3: ERROR: invalid surface combination at (0, 1): new=18, old=1\n"
            "note: the diagonal from (0, 0) to (4, 2) is drawn over the passage of line 2: a diagonal goes only into "
            "empty cells; for passages that cross diagonals, write the map in the dungeon language (the word dungeon "
            "after the size on the first line), where they join");
}

// The warnings on the lines up to the error may explain it: the band shows them as notes in either
// language, and a dungeon's warnings after a load are shown and logged as a classic one's.
TEST_F(GMapLoopTest, TheErrorBandShowsTheWarningsBeforeTheErrorAndADungeonsWarningsShow) {
  WriteFile("level.txt", "20 10 dungeon\n0 4 3 4\n5 5\n");
  Start("level.txt");
  EXPECT_THAT(Loop().Warnings(), ElementsAre("level.txt:3: warning: a polyline of one point draws nothing"));
  EXPECT_THAT(engine->LogLines(), Contains("level.txt:3: warning: a polyline of one point draws nothing"));
  WriteFile("level.txt", "20 10 dungeon\n0 4 3 4 2O 4\ndoor 14 4\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(),
            "level.txt:3: ERROR: door at (14, 4) is on rock: no passage or room reaches it\n"
            "level.txt:2: note: the polyline ends at \"2O\", which is not a number: the rest of the line is ignored");
  WriteFile("level.txt", "20 10\n0 4 3 4 2O 4\n0 0 1 1\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(),
            "level.txt:3: ERROR: wrong line direction from (0, 0) to (1, 1)\n"
            "level.txt:2: note: the polyline ends at \"2O\", which is not a number: the rest of the line is ignored");
}

TEST_F(GMapLoopTest, AGridReplacedByRenameIsReloadedAndAShortOneIsAnError) {
  WriteFile("demo.grid", PatternGrid(30, 30));
  Start("demo.grid");
  WriteFile("new.grid", GridBytes(2, 2, {1, 2, 3, 4}));
  std::filesystem::rename(scratch / "new.grid", scratch / "demo.grid");
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), (std::vector<unsigned>{1, 2, 3, 4}));

  WriteFile("demo.grid", GridBytes(2, 2, {5}));
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "demo.grid: Cannot read grid dimentions");
  EXPECT_EQ(Tiles(Map()), (std::vector<unsigned>{1, 2, 3, 4}));
}

// A reload while exploring: the explorer moves off a cell that became rock to the nearest one it can
// stand on, and goes on exploring the new map.
TEST_F(GMapLoopTest, AReloadWhileExploringKeepsTheExplorerOnTheMap) {
  WriteFile("level.txt", "8 6\n0 0 5 0 5 5\n");
  Start("level.txt");
  engine->SetFrameState({.keys = {}, .delta = 0.1f});
  GCore::FrameFunc();  // the centre clamped to (1.74, 1.3025)
  engine->SetFrameState({.keys = {HGEK_ENTER}, .delta = 0.1f});
  GCore::FrameFunc();
  GExplorer& explorer = GCoreTestAccess::Explorer(*core);
  ASSERT_EQ(explorer.GetMode(), GExplorer::Mode::Exploring);
  EXPECT_EQ(explorer.X(), 1u);
  EXPECT_EQ(explorer.Y(), 0u);
  WriteFile("level.txt", "8 6\n0 3 7 3\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "");
  EXPECT_EQ(explorer.GetMode(), GExplorer::Mode::Exploring);
  EXPECT_EQ(explorer.X(), 1u);
  EXPECT_EQ(explorer.Y(), 3u);
  EXPECT_EQ(explorer.SeenCells().WalkableCells(), 8u);
}

// The objects of the played grid stand on their cells from the first frame; each reload replaces them,
// and one whose trailer is bad keeps them with the map.
TEST_F(GMapLoopTest, AReloadReplacesTheDungeonObjects) {
  WriteFile("dungeon.grid", GridBytes(2, 2, {1, 2, 3, 4}) + TrailerBytes({{1, 1, 0}, {0, 1, 2}}));
  Start("dungeon.grid");
  EXPECT_EQ(DungeonKinds(), (std::vector<int>{0, 2}));
  EXPECT_NE(Map().GetCell(1, 1).headId, 0u);

  WriteFile("dungeon.grid", GridBytes(2, 2, {1, 2, 3, 4}) + TrailerBytes({{0, 0, 5}}));
  FramesUntilReloaded();
  EXPECT_EQ(DungeonKinds(), (std::vector<int>{5}));
  EXPECT_EQ(Map().GetCell(1, 1).headId, 0u);

  WriteFile("dungeon.grid", GridBytes(2, 2, {1, 2, 3, 4}) + TrailerBytes({{0, 0, 5}}, 7));
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "dungeon.grid: Cannot read grid objects: trailer version 7, this game reads versions 1 and 2");
  EXPECT_EQ(DungeonKinds(), (std::vector<int>{5}));
  core.reset();
  EXPECT_TRUE(DungeonKinds().empty()) << "the map's objects outlived it";
}

// A dungeon description compiled in memory brings its objects too, and an edit replaces them.
TEST_F(GMapLoopTest, ADungeonDescriptionPlacesItsObjects) {
  WriteFile("dungeon.txt", "6 3 dungeon\nroom 0 0 5 2\nstart 1 1\ntorch 4 2\n");
  Start("dungeon.txt");
  EXPECT_EQ(DungeonKinds(), (std::vector<int>{0, 5}));
  EXPECT_NE(Map().GetCell(4, 2).headId, 0u);
  WriteFile("dungeon.txt", "6 3 dungeon\nroom 0 0 5 2\nexit 2 2\n");
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "");
  EXPECT_EQ(DungeonKinds(), (std::vector<int>{1}));
  EXPECT_EQ(Map().GetCell(4, 2).headId, 0u);
}

TEST_F(GMapLoopTest, NothingIsLoadedWhileTheFileStaysAsItIs) {
  WriteFile("demo.grid", PatternGrid(30, 30));
  Start("demo.grid");
  WriteFile("other.grid", GridBytes(1, 1, {0}));  // another file in the same directory
  engine->SetFrameState({.keys = {}, .delta = 0.05f});
  for (int i = 0; i < 40; ++i) {
    GCore::FrameFunc();
    ASSERT_FALSE(Loop().Loading()) << "frame " << i;
  }
  EXPECT_EQ(Map().GetWidth(), 30u);
}

TEST_F(GMapLoopTest, ASaveThatIsClosedLoadsAtOnceAndPermissionsAloneDoNot) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  engine->SetFrameState({.keys = {}, .delta = 0.01f});
  const std::uint64_t before = Loop().ReloadsDone();
  WriteFile("level.txt", "8 6\n0 0 5 0 5 5\n");
  float simulated = 0.0f;
  for (int frame = 0; frame < 5000 && Loop().ReloadsDone() == before; ++frame) {
    GCore::FrameFunc();
    simulated += 0.01f;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Tiles(Map()), kCorner);
  EXPECT_LT(simulated, Loop().heldOpenQuiet) << "the closed save waited for quiet";

  std::filesystem::permissions(scratch / "level.txt", std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  engine->SetFrameState({.keys = {}, .delta = 0.1f});
  for (int i = 0; i < 30; ++i) {
    GCore::FrameFunc();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Loop().ReloadsDone(), before + 1) << "a map that loaded is loaded again for its permissions";
}

TEST_F(GMapLoopTest, AfterAFailedLoadAChangeOfPermissionsIsAReload) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  WriteFile("level.txt", "6 3\n0 0 3 1\n");
  FramesUntilReloaded();
  ASSERT_NE(Loop().Error(), "");
  std::filesystem::permissions(scratch / "level.txt", std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  FramesUntilReloaded();
  EXPECT_EQ(Loop().Error(), "level.txt:2: ERROR: wrong line direction from (0, 0) to (3, 1)");
}

TEST_F(GMapLoopTest, AFileHeldOpenLoadsAfterAQuietSecondAndOnlyWhenItsLastLineEnds) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  std::FILE* writer = std::fopen((scratch / "level.txt").c_str(), "w");
  ASSERT_NE(writer, nullptr);
  std::fputs("8 6\n0 0 5 0", writer);
  std::fflush(writer);
  const std::uint64_t before = Loop().ReloadsDone();
  engine->SetFrameState({.keys = {}, .delta = 0.1f});
  for (int i = 0; i < 5; ++i) {
    GCore::FrameFunc();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Loop().ReloadsDone(), before) << "a file held open loaded before a quiet second";
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), kFalling) << "a line still being written was loaded";
  EXPECT_EQ(Loop().Error(), "");

  std::fputs(" 5 5\n", writer);
  std::fclose(writer);
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), kCorner);
}

// A map emptied or cut shorter than its header by a writer that still holds it is a writer at work, as a
// shell's redirect leaves it long before the program behind it writes: no error is shown or logged while
// it is waited for, and the whole file loads once written. Closed so, it is judged.
TEST_F(GMapLoopTest, AFileCutShortWhileHeldIsWaitedForBeforeItIsJudged) {
  struct Case {
    const char* name;
    std::string start, cut, whole;
    std::vector<unsigned> before, after;
    std::string error;
  };
  const Case cases[] = {
      {"level.txt", "5 3\n0 0 4 2\n", "", "8 6\n0 0 5 0 5 5\n", kFalling, kCorner,
       "level.txt:1: ERROR: Cannot load grid dimensions"},
      {"level.txt", "5 3\n0 0 4 2\n", "8", "8 6\n0 0 5 0 5 5\n", kFalling, kCorner,
       "level.txt:1: ERROR: Cannot load grid dimensions"},
      {"demo.grid", GridBytes(2, 2, {1, 2, 3, 4}), std::string("\x02\x00", 2), GridBytes(2, 2, {5, 6, 7, 8}),
       {1, 2, 3, 4}, {5, 6, 7, 8}, "demo.grid: Cannot read grid dimentions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (": \"" + c.cut + "\""));
    WriteFile(c.name, c.start);
    core.reset();
    Start(c.name);
    for (bool closed : {false, true}) {
      std::FILE* writer = std::fopen((scratch / c.name).c_str(), "wb");
      ASSERT_NE(writer, nullptr);
      std::fwrite(c.cut.data(), 1, c.cut.size(), writer);
      std::fflush(writer);
      if (closed) std::fclose(writer);
      const std::size_t logged = engine->LogLines().size();
      FramesUntilReloaded();
      if (closed) {
        EXPECT_EQ(Loop().Error(), c.error);
        continue;
      }
      EXPECT_EQ(Loop().Error(), "");
      EXPECT_EQ(Tiles(Map()), c.before);
      EXPECT_EQ(engine->LogLines().size(), logged) << engine->LogLines().back();
      // The writer starts again from the top, as a program writing its whole output does.
      ASSERT_EQ(ftruncate(fileno(writer), 0), 0);
      std::rewind(writer);
      std::fwrite(c.whole.data(), 1, c.whole.size(), writer);
      std::fclose(writer);
      FramesUntilReloaded();
      EXPECT_EQ(Loop().Error(), "");
      EXPECT_EQ(Tiles(Map()), c.after);
    }
  }
}

TEST_F(GMapLoopTest, ALoadThatSawTheFileChangeIsDroppedAndTheNextOneTaken) {
  WriteFile("level.txt", "5 3\n0 0 4 2\n");
  Start("level.txt");
  const std::string path = (scratch / "level.txt").string();
  engine->HoldFile(path);
  WriteFile("level.txt", "8 6\n0 0 5 0\n");
  engine->SetFrameState({.keys = {}, .delta = 0.01f});
  for (int i = 0; i < 2000 && !Loop().Loading(); ++i) {
    GCore::FrameFunc();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(Loop().Loading());
  // The load has looked at the file and waits for its bytes once this pause is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The file changes again while the load reads it: what it read is no whole version of the file.
  WriteFile("level.txt", "8 6\n0 0 5 0 5 5\n");
  engine->ReleaseFile(path, "8 6\n0 0 5 0 5 5\n");
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), kFalling);
  EXPECT_EQ(Loop().Error(), "");
  FramesUntilReloaded();
  EXPECT_EQ(Tiles(Map()), kCorner);
}

// The grid is held by the engine, so its load waits until the test hands it over: the loading screen
// shows for sure.
class GMapLoopLoadingTest : public GMapLoopTest {
 protected:
  void SetUp() override {
    GMapLoopTest::SetUp();
    SetUpGame(PatternGrid(1, 1));
    engine->HoldFile((scratch / "big.grid").string());
    UseDecodingFont();
    core = std::make_unique<GCore>();
    core->PlayMap("big.grid", (scratch / "big.grid").string());
    GCoreTestAccess::LoadConfig(*core);
    ASSERT_TRUE(core->GetHGE()->System_Initiate());
    map = std::make_unique<GMap>();
    Loop().loadingScreenAfter = 0.0;
    Loop().Begin("");
  }
  void TearDown() override {
    map.reset();
    GMapLoopTest::TearDown();
  }

  // Hands the waiting load its grid.
  void WriteGrid() { engine->ReleaseFile((scratch / "big.grid").string(), PatternGrid(4, 4)); }

  std::string TextDrawn() {
    std::string text;
    for (const auto& q : engine->Quads())
      if (q.quad.tex != 0 && q.frame == 0) text += static_cast<char>(std::lround(q.quad.v[0].tx * 256));
    return text;
  }

  hgeFont* Font() {
    if (!font) font = std::make_unique<hgeFont>("data\\font1.fnt");
    return font.get();
  }

  std::unique_ptr<GMap> map;
  std::unique_ptr<hgeFont> font;
};

TEST_F(GMapLoopLoadingTest, TheQuitKeyLeavesTheLoadingScreen) {
  int frames = 0;
  const bool loaded = Loop().Finish(*map, [this] { return Font(); }, [&] {
    if (++frames < 3) return false;
    WriteGrid();  // lets the cancelled load end
    return true;
  });
  EXPECT_FALSE(loaded);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(TextDrawn(), "Loading map... 0%");
  EXPECT_EQ(map->GetWidth(), 0u);
  // The game's own callbacks are back for its frame loop.
  EXPECT_EQ(core->GetHGE()->System_GetState(HGE_FRAMEFUNC), &GCore::FrameFunc);
  EXPECT_EQ(core->GetHGE()->System_GetState(HGE_RENDERFUNC), &GCore::RenderFunc);
}

TEST_F(GMapLoopLoadingTest, TheLoadingScreenEndsWhenTheMapIsThere) {
  engine->SetFrameBudget(1000000);
  engine->SetRecordQuads(false);
  int frames = 0;
  EXPECT_TRUE(Loop().Finish(*map, [this] { return Font(); }, [&] {
    if (++frames == 2) WriteGrid();
    return false;
  }));
  EXPECT_FALSE(engine->BudgetSpent());
  const std::string grid = PatternGrid(4, 4);
  EXPECT_EQ(Tiles(*map), std::vector<unsigned>(grid.begin() + 4, grid.end()));
}

// A description that takes a while to compile: the quit key on the loading screen stops the compile
// between its rows, long before the last, and the game goes on to end.
TEST_F(GMapLoopTest, TheQuitKeyStopsALongCompile) {
  std::string description = "16384 16384\n";
  for (int x = 3; x < 16384; x += 8) description += std::to_string(x) + " 0 " + std::to_string(x) + " 16383\n";
  WriteFile("big.txt", description);
  SetUpGame(PatternGrid(1, 1));
  core = std::make_unique<GCore>();
  core->PlayMap("big.txt", (scratch / "big.txt").string());
  GCoreTestAccess::LoadConfig(*core);
  ASSERT_TRUE(core->GetHGE()->System_Initiate());
  GMap map;
  Loop().loadingScreenAfter = 0.0;
  Loop().Begin("");
  int frames = 0;
  EXPECT_FALSE(Loop().Finish(map, [] { return nullptr; }, [&] { return ++frames == 2; }));
  EXPECT_FALSE(Loop().Loading());
  EXPECT_LT(Loop().Percent(), 100u);
  EXPECT_EQ(map.GetWidth(), 0u);
}

}  // namespace
