// gcore_test.cpp -- the game's run: order of start-up and shut-down, failure reports, frame update, drawing
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <regex>
#include <string>

#include "game_fixture.h"
#include "gexception.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs the game against a recording engine and checks what the engine was asked to do and where
// the view centre ends up. The run and failure tests call GRunGame from configuration to shutdown,
// with CaptureError receiving the message that would be shown. The frame tests use a core already
// started by their fixture: they set the centre, the held keys and the frame time, call FrameFunc
// or RenderFunc directly, then read back the centre or the recorded quads. Events and quads pile
// up in the engine, so a test that looks at one step clears the records before it.
std::string shownError;
// Stores a copy of the text, which stays readable after the run has ended and its exception is
// gone.
void CaptureError(const char* text) { shownError = text; }

// Position of the first event equal to name, or -1.
long IndexOf(const std::vector<std::string>& events, const std::string& name) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i] == name) return static_cast<long>(i);
  }
  // As -1 sorts before every real position, an event that is missing where a later one is expected
  // fails the EXPECT_LT checks of the order.
  return -1;
}

TEST(GExceptionTest, AppendsLastErrorAsUnsignedDecimal) {
  errno = 2;
  EXPECT_STREQ(GException("Cannot load map texture").GetText(), "Cannot load map texture\r\nGetLastError=2");
  // All 32 bits of -1 are set, so the code must print as 4294967295 and not with a minus sign.
  errno = -1;
  const GException allOnes("x");
  EXPECT_STREQ(allOnes.GetText(), "x\r\nGetLastError=4294967295");
  const GException copy = allOnes;
  EXPECT_STREQ(copy.GetText(), allOnes.GetText());
  EXPECT_EQ(copy.GetLastErrorCode(), 0xFFFFFFFFu);
}

class GCoreRunTest : public GameTest {
 protected:
  int RunGame() {
    shownError.clear();
    return GRunGame(&CaptureError);
  }
};

TEST_F(GCoreRunTest, RunsInOrderAndQuitsCleanly) {
  SetUpGame(PatternGrid(100, 100));
  // Frame one holds no keys and is drawn; frame two quits, so it counts in FramesRun but adds no
  // quads. This test sets no font file, which leaves the 13 x 10 = 130 map quads as the only ones.
  engine->ScriptFrames({{}, {.keys = {HGEK_ESCAPE, HGEK_LEFT}}});

  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(shownError, "");
  EXPECT_EQ(GCore::Instance(), nullptr);
  const auto& states = engine->States();
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ(states[0], (delvora::RecordedState{"HGE_LOGFILE", "game.log"}));
  EXPECT_EQ(states[1].name, "HGE_FRAMEFUNC");
  EXPECT_EQ(states[2].name, "HGE_RENDERFUNC");
  EXPECT_EQ(states[3], (delvora::RecordedState{"HGE_TITLE", "Delvora Game"}));
  EXPECT_EQ(states[4], (delvora::RecordedState{"HGE_INIFILE", "game.cfg"}));

  const auto& events = engine->Events();
  const long initiate = IndexOf(events, "Initiate");
  const long texture = IndexOf(events, "Texture_Load data\\tiles.png");
  const long font = IndexOf(events, "Resource_Load data\\font1.fnt");
  const long start = IndexOf(events, "Start");
  const long freed = IndexOf(events, "Texture_Free 1");
  const long shutdown = IndexOf(events, "Shutdown");
  EXPECT_LT(IndexOf(events, "Ini_GetString controls MoveFast"), initiate);
  EXPECT_LT(initiate, texture);
  EXPECT_LT(texture, font);
  EXPECT_LT(font, start);
  EXPECT_LT(start, freed);
  EXPECT_LT(freed, shutdown);
  EXPECT_EQ(engine->FramesRun(), 2);
  EXPECT_EQ(engine->LiveTextures(), 0u);
  EXPECT_EQ(engine->LiveResources(), 0u);
  // The first frame drew the clamped window of 13 x 10 cells; the quit frame ended the loop.
  EXPECT_EQ(engine->Quads().size(), 130u);
}

struct FailureCase {
  const char* name;
  const char* config;       // game.cfg
  const char* grid;         // name under data/ the grid is written to, or "" for none
  std::string gridBytes;
  bool failInitiate;
  const char* text;         // before the last-error suffix
  bool initiated;
  const char* explained = "";  // the log line before the exception's, naming the grid file; "" for none
};

class GCoreFailureTest : public GCoreRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GCoreFailureTest, ReportsTextLogsItAndExitsWithOne) {
  const FailureCase& c = GetParam();
  engine->SetFile("game.cfg", c.config);
  engine->AddTexture("data\\tiles.png", 256, 384);
  // The file is stored with a forward slash although the game asks for data\g.grid: the recording
  // engine takes both spellings as one path.
  if (*c.grid) engine->SetFile(std::string("data/") + c.grid, c.gridBytes);
  if (c.failInitiate) engine->FailInitiate("no display here");

  EXPECT_EQ(RunGame(), 1);
  // The inner replace puts a backslash before each special character, so the dot and backslash of
  // data\g.grid match only themselves. The error code varies, hence any digits are accepted, but
  // regex_match covers the whole string and allows nothing after them.
  EXPECT_TRUE(std::regex_match(shownError, std::regex(std::regex_replace(
                                               c.text, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)") +
                                           "\r\nGetLastError=[0-9]+")))
      << shownError;
  if (*c.explained)
    EXPECT_THAT(engine->LogLines(), ElementsAre(c.explained, "EXCEPTION: " + shownError));
  else
    EXPECT_THAT(engine->LogLines(), ElementsAre("EXCEPTION: " + shownError));
  // A run that got as far as Initiate may have shut the engine down again, so the recorded event
  // is consulted too. An attempt that failed also counts, as in InitiateFails.
  EXPECT_EQ(engine->Initiated() || IndexOf(engine->Events(), "Initiate") >= 0, c.initiated);
  EXPECT_EQ(IndexOf(engine->Events(), "Start"), -1);
  // The grid failures have a valid texture file, so a texture loaded before the error has to be
  // released on the way out.
  EXPECT_EQ(engine->LiveTextures(), 0u);
  EXPECT_EQ(GCore::Instance(), nullptr);
}

const std::string kGood = GridBytes(1, 1, {0});
const char kBoth[] = "[data]\nMapTexture=tiles.png\nMapGrid=g.grid\n";

// Each case breaks one step of the start. When both settings are missing the texture is reported,
// and an empty value counts as missing. GridCellsShort declares 3 x 2 cells, thus 4 + 6 = 10
// bytes, but supplies 4 + 2 = 6. The explicit length 2 in GridHeaderShort keeps the zero byte,
// which would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Failures, GCoreFailureTest,
    ::testing::Values(
        FailureCase{"EmptyConfig", "", "", "", false, "data/MapTexture setting not found in game.cfg", false},
        FailureCase{"BothMissing", "[system]\nScreenWidth=640\n", "", "", false,
                    "data/MapTexture setting not found in game.cfg", false},
        FailureCase{"EmptyTextureValue", "[data]\nMapTexture=\nMapGrid=g.grid\n", "g.grid", kGood, false,
                    "data/MapTexture setting not found in game.cfg", false},
        FailureCase{"NoGrid", "[data]\nMapTexture=tiles.png\n", "", "", false,
                    "data/MapGrid setting not found in game.cfg", false},
        FailureCase{"InitiateFails", kBoth, "g.grid", kGood, true, "Game start error: no display here", true},
        FailureCase{"TextureMissing", "[data]\nMapTexture=none.png\nMapGrid=g.grid\n", "g.grid", kGood, false,
                    "Cannot load map texture", true},
        FailureCase{"GridMissing", kBoth, "", "", false, "Cannot load grid from data\\g.grid", true,
                    "data\\g.grid cannot be opened: No such file or directory"},
        FailureCase{"GridHeaderShort", kBoth, "g.grid", std::string("\x03\x00", 2), false,
                    "Cannot read grid dimentions", true, "data\\g.grid holds 2 bytes, fewer than the 4 of a grid's size"},
        FailureCase{"GridCellsShort", kBoth, "g.grid", GridBytes(3, 2, {1, 2}), false,
                    "Cannot read grid dimentions", true, "data\\g.grid holds 6 of 10 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Frame update and drawing on a 100 x 100 map with an 800 x 600 screen, the engine initiated.
class GCoreFrameTest : public RunningGameTest {
 protected:
  // One frame update with these keys held for dt seconds, from the given centre.
  bool Frame(std::vector<int> keys, float dt, float x, float y) {
    GCoreTestAccess::CenterX(*core) = x;
    GCoreTestAccess::CenterY(*core) = y;
    engine->SetFrameState({.keys = std::move(keys), .delta = dt});
    engine->ClearRecords();
    return GCore::FrameFunc();
  }
};

TEST_F(GCoreFrameTest, QuitEndsTheLoopBeforeAnythingElse) {
  // The centre (0, 0) lies outside the range that clamping allows, so even a clamp without a move
  // would show.
  EXPECT_TRUE(Frame({HGEK_ESCAPE, HGEK_LEFT, HGEK_CTRL}, 0.5f, 0.0f, 0.0f));
  EXPECT_EQ(X(), 0.0f);  // neither moved nor clamped
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_EQ(IndexOf(engine->Events(), "Timer_GetDelta"), -1);
}

// Arrows alone move the centre 5 cells a second: Left for 0.5 s takes 50 to 47.5. With HGEK_CTRL
// an arrow goes straight to the map's edge, whatever dt is. Opposite arrows cancel at the normal
// speed, but in a jump right and down win.
struct MoveCase {
  const char* name;
  std::vector<int> keys;
  float dt;
  float startX, startY;
  float x, y;  // centre after the frame
};

// The limits keep half a screen plus 0.01 cell inside the map: 12.5 / 2 + 0.01 = 6.26 across and
// 9.375 / 2 + 0.01 = 4.6975 down, and 100 minus these at the far sides.
class GCoreMoveTest : public GCoreFrameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GCoreMoveTest, MovesThenClamps) {
  const MoveCase& c = GetParam();
  EXPECT_FALSE(Frame(c.keys, c.dt, c.startX, c.startY));
  EXPECT_NEAR(X(), c.x, 1e-4);
  EXPECT_NEAR(Y(), c.y, 1e-4);
}

// On 100 x 100 cells with 800 x 600 pixels the centre stays within [6.26, 93.74] x [4.6975, 95.3025].
INSTANTIATE_TEST_SUITE_P(
    Moves, GCoreMoveTest,
    ::testing::Values(MoveCase{"NoKeysFirstFrame", {}, 0.1f, 0, 0, 6.26f, 4.6975f},
                      MoveCase{"LeftForHalfASecond", {HGEK_LEFT}, 0.5f, 50, 50, 47.5f, 50},
                      MoveCase{"RightAndDown", {HGEK_RIGHT, HGEK_DOWN}, 0.2f, 50, 50, 51, 51},
                      MoveCase{"UpStopsAtTheEdge", {HGEK_UP}, 1.0f, 50, 5, 50, 4.6975f},
                      MoveCase{"LeftAndRightCancel", {HGEK_LEFT, HGEK_RIGHT}, 0.5f, 50, 50, 50, 50},
                      MoveCase{"ZeroFrameTime", {HGEK_LEFT, HGEK_UP}, 0.0f, 50, 50, 50, 50},
                      MoveCase{"FastRight", {HGEK_CTRL, HGEK_RIGHT}, 0.1f, 50, 50, 93.74f, 50},
                      MoveCase{"FastLeft", {HGEK_CTRL, HGEK_LEFT}, 0.1f, 50, 50, 6.26f, 50},
                      MoveCase{"FastLeftAndRightLaterWins", {HGEK_CTRL, HGEK_LEFT, HGEK_RIGHT}, 0.1f, 50, 50,
                               93.74f, 50},
                      MoveCase{"FastUpAndDown", {HGEK_CTRL, HGEK_UP, HGEK_DOWN}, 0.1f, 50, 50, 50, 95.3025f},
                      MoveCase{"FastAloneOnlyClamps", {HGEK_CTRL}, 0.1f, 0, 99, 6.26f, 95.3025f}),
    [](const auto& info) { return std::string(info.param.name); });

// A map wider and taller than 1000 cells: a jump goes to its far edges, never short of them or back.
class GCoreLargeMapTest : public GCoreFrameTest {
 protected:
  // The grid has to be replaced in the constructor, because SetUp writes it to the engine and
  // loads it.
  GCoreLargeMapTest() { grid = GridBytes(1500, 1200, std::vector<int>(1500 * 1200, 1)); }
};

TEST_F(GCoreLargeMapTest, JumpsReachTheFarEdges) {
  // The comparisons below are exact, so the sum mixes double and float and rounds once at the end;
  // it comes to about 1493.74.
  const float right = static_cast<float>(1500 - 6.25 - 0.01f);
  const float bottom = static_cast<float>(1200 - 4.6875 - 0.01f);
  Frame({HGEK_CTRL, HGEK_RIGHT}, 0.1f, 1005, 600);
  EXPECT_EQ(X(), right);
  Frame({HGEK_CTRL, HGEK_DOWN}, 0.1f, 700, 1100);
  EXPECT_EQ(Y(), bottom);
  // From 1400 a jump of a fixed 1000 cells would stop at 400, so landing on 6.26 shows that the
  // near edge is reached as well.
  Frame({HGEK_CTRL, HGEK_LEFT, HGEK_UP}, 0.1f, 1400, 1100);
  EXPECT_EQ(X(), 6.26f);
  EXPECT_EQ(Y(), 4.6975f);
}

// Screen moves, frame by frame from the centre (50, 50): a screen is 12.5 x 9.375 cells.
struct ScreenMoveCase {
  const char* name;
  std::vector<std::vector<int>> frames;  // the keys held in each frame
  float x, y;
};

class GCoreScreenMoveTest : public GCoreFrameTest, public ::testing::WithParamInterface<ScreenMoveCase> {};

TEST_P(GCoreScreenMoveTest, MovesOncePerPress) {
  const ScreenMoveCase& c = GetParam();
  GCoreTestAccess::CenterX(*core) = 50.0f;
  GCoreTestAccess::CenterY(*core) = 50.0f;
  // Frame() is not used here, as it would reset the centre each time, while these moves must add
  // up. With a delta of 0 only the screen moves can change the centre.
  for (const auto& keys : c.frames) {
    engine->SetFrameState({.keys = keys, .delta = 0.0f});
    ASSERT_FALSE(GCore::FrameFunc());
  }
  EXPECT_EQ(X(), c.x);
  EXPECT_EQ(Y(), c.y);
}

constexpr int kShift = HGEK_SHIFT;
constexpr int kPgUp = HGEK_PGUP;
constexpr int kPgDn = HGEK_PGDN;

// An empty key list is a frame with the key released, which makes the next one a new press.
// StopsAtTheEdge goes 50, 40.625, 31.25, 21.875, 12.5, and its fifth press would give 3.125, which
// is clamped to 4.6975. In ShiftLetGoKeepsPageDownHeld the key stays down, so letting go of Shift
// is no new press and y stays 50.
INSTANTIATE_TEST_SUITE_P(
    Moves, GCoreScreenMoveTest,
    ::testing::Values(ScreenMoveCase{"PageDown", {{kPgDn}}, 50, 59.375f},
                      ScreenMoveCase{"PageUp", {{kPgUp}}, 50, 40.625f},
                      ScreenMoveCase{"HeldMovesOnce", {{kPgDn}, {kPgDn}, {kPgDn}}, 50, 59.375f},
                      ScreenMoveCase{"PressedTwice", {{kPgDn}, {}, {kPgDn}}, 50, 68.75f},
                      ScreenMoveCase{"ShiftPageUpGoesLeftOnly", {{kShift, kPgUp}}, 37.5f, 50},
                      ScreenMoveCase{"ShiftFirstThenPageDown", {{kShift}, {kShift, kPgDn}, {kShift, kPgDn}}, 62.5f, 50},
                      ScreenMoveCase{"ShiftLetGoKeepsPageDownHeld", {{kShift, kPgDn}, {kPgDn}}, 62.5f, 50},
                      ScreenMoveCase{"Home", {{HGEK_HOME}}, 37.5f, 50},
                      ScreenMoveCase{"End", {{HGEK_END}}, 62.5f, 50},
                      ScreenMoveCase{"HomeThenPageUpWhileHeld", {{HGEK_HOME}, {HGEK_HOME, kPgUp}}, 37.5f, 40.625f},
                      ScreenMoveCase{"StopsAtTheEdge", {{kPgUp}, {}, {kPgUp}, {}, {kPgUp}, {}, {kPgUp}, {}, {kPgUp}},
                                     50, 4.6975f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GCoreFrameTest, OneSecondOfLeftMovesFiveCellsWhateverTheFrameRate) {
  for (int frames : {7, 60, 240}) {
    GCoreTestAccess::CenterX(*core) = 50.0f;
    GCoreTestAccess::CenterY(*core) = 50.0f;
    // The frame times add up to one second, 5 cells in all. A share such as 1/7 is not exact in a
    // float, hence the tolerance.
    engine->SetFrameState({.keys = {HGEK_LEFT}, .delta = 1.0f / frames});
    for (int i = 0; i < frames; ++i) ASSERT_FALSE(GCore::FrameFunc());
    EXPECT_NEAR(X(), 45.0f, 1e-3) << frames << " frames";
  }
}

class GCoreTextTest : public GCoreFrameTest {
 protected:
  void SetUp() override {
    // The font must be in the engine before the base SetUp, which loads the game's resources.
    UseDecodingFont();
    GCoreFrameTest::SetUp();
  }
};

TEST_F(GCoreTextTest, RenderDrawsTheMapThenTheTwoLinesInOneScene) {
  // This update clamps the centre to (6.26, 4.6975), the numbers expected in the text. Its records
  // are cleared below, so that only RenderFunc's remain.
  Frame({}, 0.0f, 0, 0);
  engine->SetFrameState({.keys = {}, .fps = 59});
  engine->ClearRecords();

  EXPECT_FALSE(GCore::RenderFunc());
  const auto& events = engine->Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "BeginScene");
  EXPECT_EQ(events.back(), "EndScene");
  EXPECT_EQ(IndexOf(events, "Clear"), -1);
  std::string lines[2];
  std::size_t mapQuads = 0;
  for (const auto& recorded : engine->Quads()) {
    const hgeQuad& q = recorded.quad;
    if (q.tex == 1) {
      // Quads are recorded in drawing order, so a map quad that follows a glyph would cover the
      // text.
      EXPECT_TRUE(lines[0].empty()) << "map drawn over the text";
      ++mapQuads;
      continue;
    }
    // The two lines start at y = 10 and y = 30, so 20 tells them apart.
    const int line = q.v[0].y < 20 ? 0 : 1;
    if (lines[line].empty()) {
      EXPECT_EQ(q.v[0].x, 10.0f);
    }
    EXPECT_EQ(q.v[0].y, line == 0 ? 10.0f : 30.0f);
    // DecodingFont places character c at column c of a texture 256 texels wide. For 'C', code 67,
    // tx is 67 / 256, and multiplying by 256 gives the code back.
    lines[line] += static_cast<char>(std::lround(q.v[0].tx * 256));
  }
  EXPECT_EQ(mapQuads, 130u);
  EXPECT_EQ(lines[0], "Center: 6.260000, 4.697500");
  EXPECT_EQ(lines[1], "FPS:59");
}

}  // namespace
