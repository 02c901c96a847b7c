// playerinput_test.cpp -- what the player's mouse, window keys and screenshots do to the game
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gscreenshot.h"

using delvora::ScriptedFrame;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// On 100 x 100 cells with 800 x 600 pixels the centre stays within [6.26, 93.74] x [4.6975, 95.3025].
class PlayerInputTest : public RunningGameTest {
 protected:
  void Center(float x, float y) {
    GCoreTestAccess::CenterX(*core) = x;
    GCoreTestAccess::CenterY(*core) = y;
  }
  // Runs one frame update per scripted frame; false if one of them ended the game.
  bool Frames(const std::vector<ScriptedFrame>& frames) {
    for (const ScriptedFrame& frame : frames) {
      engine->SetFrameState(frame);
      if (GCore::FrameFunc()) return false;
    }
    return true;
  }
};

ScriptedFrame Mouse(float x, float y, bool held, int wheel = 0, std::vector<int> keys = {}) {
  if (held) keys.push_back(HGEK_LBUTTON);
  return ScriptedFrame{.keys = std::move(keys), .mouseX = x, .mouseY = y, .wheel = wheel};
}

struct CameraCase {
  const char* name;
  float startX, startY;
  std::vector<ScriptedFrame> frames;
  float x, y;  // centre after the frames
};

class CameraTest : public PlayerInputTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, MouseMovesTheCentreThenTheClampApplies) {
  const CameraCase& c = GetParam();
  Center(c.startX, c.startY);
  ASSERT_TRUE(Frames(c.frames));
  EXPECT_FLOAT_EQ(X(), c.x);
  EXPECT_FLOAT_EQ(Y(), c.y);
}

// A drag moves the centre against the cursor, a cell per 64 pixels, so the map point under the
// cursor stays under it. The frame of the press only takes the cursor's place.
INSTANTIATE_TEST_SUITE_P(
    Mouse, CameraTest,
    ::testing::Values(
        CameraCase{"DragOfWholeCells", 50, 50, {Mouse(400, 300, true), Mouse(272, 364, true)}, 52, 49},
        CameraCase{"DragInSteps", 50, 50,
                   {Mouse(400, 300, true), Mouse(390, 301, true), Mouse(384, 302, true), Mouse(384, 302, false)},
                   50.25f, 49.96875f},
        CameraCase{"PressAfterTheCursorMovedIsNoDrag", 50, 50, {Mouse(10, 10, false), Mouse(400, 300, true)}, 50, 50},
        // The cursor moved on after the press, before the frame: the drag starts at the press.
        CameraCase{"DragStartsWhereThePressWas", 50, 50,
                   {{.keys = {HGEK_LBUTTON}, .mouseX = 336, .mouseY = 332, .pressX = 400, .pressY = 300},
                    Mouse(272, 300, true)},
                   52, 50},
        CameraCase{"MovesWithoutTheButtonAreNoDrag", 50, 50, {Mouse(400, 300, false), Mouse(100, 100, false)}, 50, 50},
        CameraCase{"ReleaseEndsTheDrag", 50, 50,
                   {Mouse(400, 300, true), Mouse(336, 300, true), Mouse(200, 300, false), Mouse(0, 300, false)}, 51,
                   50},
        CameraCase{"DragStopsAtTheEdge", 10, 50, {Mouse(0, 300, true), Mouse(640, 300, true)}, 6.26f, 50},
        CameraCase{"WheelAwayScrollsUp", 50, 50, {Mouse(0, 0, false, 3)}, 50, 47},
        CameraCase{"WheelTowardsScrollsDown", 50, 50, {Mouse(0, 0, false, -2)}, 50, 52},
        CameraCase{"ShiftWheelScrollsLeftAndRight", 50, 50,
                   {Mouse(0, 0, false, 1, {HGEK_SHIFT}), Mouse(0, 0, false, -3, {HGEK_SHIFT})}, 52, 50},
        CameraCase{"WheelStopsAtTheEdge", 50, 5, {Mouse(0, 0, false, 5)}, 50, 4.6975f},
        CameraCase{"TiltScrollsLeftAndRight", 50, 50, {{.keys = {}, .wheelX = 3}, {.keys = {}, .wheelX = -1}}, 52, 50},
        CameraCase{"KeysStillScroll", 50, 50, {{.keys = {HGEK_LEFT}, .delta = 0.2f}}, 49, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// Each press switches once, however long the key is held; Enter alone does not.
TEST_F(PlayerInputTest, AltEnterAndF11SwitchBetweenWindowAndFullScreen) {
  engine->ClearRecords();
  ASSERT_TRUE(Frames({{.keys = {HGEK_ALT, HGEK_ENTER}},
                      {.keys = {HGEK_ALT, HGEK_ENTER}},
                      {},
                      {.keys = {HGEK_F11}},
                      {.keys = {HGEK_F11}},
                      {.keys = {HGEK_ENTER}}}));
  EXPECT_THAT(engine->States(), ElementsAre(delvora::RecordedState{"HGE_WINDOWED", "false"},
                                            delvora::RecordedState{"HGE_WINDOWED", "true"}));
}

TEST_F(PlayerInputTest, PrintScreenSavesUnderTheScreenshotsFolderAndLogsThePath) {
  engine->ClearRecords();
  ASSERT_TRUE(Frames({{.keys = {HGEK_PRINTSCREEN}}, {.keys = {HGEK_PRINTSCREEN}}, {}}));
  std::vector<std::string> snapshots;
  for (const std::string& event : engine->Events()) {
    if (event.rfind("System_Snapshot ", 0) == 0) snapshots.push_back(event.substr(16));
  }
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_TRUE(std::regex_match(snapshots[0], std::regex(R"(screenshots/delvora-\d{8}-\d{6}\.png)"))) << snapshots[0];
  EXPECT_THAT(engine->LogLines(), ElementsAre("Screenshot saved: " + snapshots[0]));
}

TEST_F(PlayerInputTest, FailedScreenshotIsALogLineAndTheGameGoesOn) {
  engine->FailSnapshot("Cannot write screenshots/x.png: No space left on device");
  engine->ClearRecords();
  EXPECT_TRUE(Frames({{.keys = {HGEK_PRINTSCREEN}}, {}}));
  EXPECT_THAT(engine->LogLines(),
              ElementsAre("Screenshot not saved: Cannot write screenshots/x.png: No space left on device"));
}

TEST(ScreenshotNameTest, IsTheLocalTimeToTheSecond) {
  std::tm time{};
  time.tm_year = 2024 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 7;
  time.tm_min = 8;
  time.tm_sec = 9;
  EXPECT_EQ(GScreenshotName(time), "delvora-20240305-070809.png");
  EXPECT_EQ(GScreenshotFolder(), "screenshots");
}

// A window resized between frames: the next update clamps to the new size and the frame fills it.
TEST_F(PlayerInputTest, ResizedScreenIsClampedAndFilledFromTheNextFrame) {
  Center(0, 0);
  ASSERT_TRUE(Frames({{}}));
  EXPECT_FLOAT_EQ(X(), 6.26f);
  engine->ClearRecords();
  ASSERT_TRUE(Frames({{.keys = {}, .screenWidth = 1024, .screenHeight = 768}}));
  EXPECT_FLOAT_EQ(X(), 8.01f);
  EXPECT_FLOAT_EQ(Y(), 6.01f);
  GCore::RenderFunc();
  EXPECT_EQ(engine->Quads().size(), 17u * 13u);  // columns 0 to 16, rows 0 to 12
  EXPECT_THAT(engine->LogLines(), IsEmpty());
}

// Full screen and back: the clamp moves the drawn centre while the screen is large, and the centre the
// player chose comes back with the window. A move made meanwhile is a new choice.
TEST_F(PlayerInputTest, FullScreenAndBackKeepsTheChosenCentre) {
  Center(8.26f, 50);
  ASSERT_TRUE(Frames({{}}));
  EXPECT_FLOAT_EQ(X(), 8.26f);
  ASSERT_TRUE(Frames({{.keys = {}, .screenWidth = 1920, .screenHeight = 1080}}));
  EXPECT_FLOAT_EQ(X(), 15.01f);
  ASSERT_TRUE(Frames({{.keys = {}, .screenWidth = 800, .screenHeight = 600}}));
  EXPECT_FLOAT_EQ(X(), 8.26f);
  EXPECT_FLOAT_EQ(Y(), 50);

  ASSERT_TRUE(Frames({{.keys = {}, .screenWidth = 1920, .screenHeight = 1080}, {.keys = {HGEK_RIGHT}, .delta = 0.2f},
                      {.keys = {}, .screenWidth = 800, .screenHeight = 600}}));
  EXPECT_FLOAT_EQ(X(), 16.01f);
}

}  // namespace
