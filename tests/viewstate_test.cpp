// viewstate_test.cpp -- a map's view kept between runs: its file read and written, and a game that brings it back
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "game_fixture.h"
#include "gmakerview.h"
#include "gviewstate.h"

// A failed comparison shows the view as its file would hold it.
void PrintTo(const GViewState& state, std::ostream* out) { *out << GFormatViewState(state, "/"); }

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kF2 = 0x71, kMinus = 0xBD;
const std::string kMap = "/maps/level.txt";
const std::string kHead = "delvora view 1\nmap=/maps/level.txt\n";

GViewState Full() {
  return {GViewState::Size{1024, 768}, GViewState::Place{-20, 40}, GViewState::Center{12.5f, 30.25f}, 3, true};
}

struct ParseCase {
  const char* what;
  std::string text;
  GViewState want;
};

// A line that cannot be read is skipped alone; a text of another map, or not a view, gives nothing.
TEST(GViewStateTest, ParsedValuesAreCheckedOneByOne) {
  GViewState noZoom = Full();
  noZoom.zoom.reset();
  const std::string full = "size=1024 768\nplace=-20 40\ncenter=12.5 30.25\nzoom=3\noverlay=on\n";
  const ParseCase cases[] = {
      {"every value", kHead + full, Full()},
      {"line ends of two bytes", "delvora view 1\r\nmap=/maps/level.txt\r\nsize=1024 768\r\nplace=-20 40\r\n"
                                 "center=12.5 30.25\r\nzoom=3\r\noverlay=on",
       Full()},
      {"the map's path written with . and ..", "delvora view 1\nmap=/maps/old/../level.txt\n" + full, Full()},
      {"another map", "delvora view 1\nmap=/maps/other.txt\n" + full, {}},
      {"a map of the same name elsewhere", "delvora view 1\nmap=/elsewhere/level.txt\n" + full, {}},
      {"no map line", "delvora view 1\n" + full, {}},
      {"another first line", "delvora view 2\nmap=/maps/level.txt\n" + full, {}},
      {"empty", "", {}},
      {"binary", std::string("\0\xFF\n\x01", 4), {}},
      {"unknown keys and damaged lines around the good ones",
       kHead + "colour=red\nsize=1024 768\n\ngarbage\n=\nplace=-20 40\nzoom=x\ncenter=12.5 30.25\noverlay=on\n", noZoom},
      {"a later good line wins", kHead + full + "zoom=1\n", [] { GViewState s = Full(); s.zoom = 1; return s; }()},
      {"every value out of range or malformed",
       kHead + "size=319 240\nplace=40000 0\ncenter=nan 3\nzoom=23\noverlay=yes\n", {}},
      {"more malformed values",
       kHead + "size=16385 300\nplace= 1 2\ncenter=inf 1\nzoom=-1\noverlay=On\n", {}},
      {"numbers short, long or with junk",
       kHead + "size=800\nplace=1 2 3\ncenter=1.5 2x\nzoom=2.5\nsize=800  600\nplace=+1 2\n", {}},
      {"the bounds themselves",
       kHead + "size=320 240\nplace=-32768 32767\ncenter=-1e30 0\nzoom=22\noverlay=off\n",
       {GViewState::Size{320, 240}, GViewState::Place{-32768, 32767}, GViewState::Center{-1e30f, 0.0f}, 22, false}},
      {"the largest size", kHead + "size=16384 16384\n", {.size = GViewState::Size{16384, 16384}}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(GParseViewState(c.text, kMap), c.want) << c.what;
}

TEST(GViewStateTest, FormattedTextReadsBackTheSame) {
  EXPECT_EQ(GFormatViewState(Full(), kMap), kHead + "size=1024 768\nplace=-20 40\ncenter=12.5 30.25\nzoom=3\noverlay=on\n");
  EXPECT_EQ(GFormatViewState({}, kMap), kHead);
  const GViewState odd{GViewState::Size{333, 241}, GViewState::Place{0, -32768},
                       GViewState::Center{1.0f / 3.0f, 65535.9921875f}, 0, false};
  EXPECT_EQ(GParseViewState(GFormatViewState(odd, kMap), kMap), odd);
  EXPECT_EQ(GParseViewState(GFormatViewState(odd, "/maps/./level.txt"), kMap), odd);
}

TEST(GViewStateTest, EachMapHasAFileOfItsOwn) {
  EXPECT_EQ(GViewFile("/s/views", kMap), GViewFile("/s/views", "/maps/x/../level.txt"));
  EXPECT_NE(GViewFile("/s/views", kMap), GViewFile("/s/views", "/other/level.txt"));
  EXPECT_THAT(GViewFile("/s/views", kMap), ::testing::MatchesRegex("/s/views/[0-9a-f]{16}\\.view"));
}

unsigned Mode(const fs::path& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file on disk: written whole into a folder made for the user alone, read back through the engine;
// a file that cannot be a view is nothing, never a failure.
TEST_F(GameTest, AViewFileIsWrittenAndReadBack) {
  const std::string folder = (scratch / "state/views").string(), map = (scratch / "level.txt").string();
  EXPECT_EQ(GReadViewState(engine.get(), folder, map), GViewState{}) << "no file yet";
  std::string error;
  ASSERT_TRUE(GWriteViewState(Full(), folder, map, error)) << error;
  EXPECT_EQ(Mode(scratch / "state"), 0700u);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "a temporary file was left";
  EXPECT_EQ(GReadViewState(engine.get(), folder, map), Full());
  EXPECT_EQ(GReadViewState(engine.get(), folder, (scratch / "other.txt").string()), GViewState{});

  const std::string file = GViewFile(folder, map);
  std::ofstream(file, std::ios::binary) << Read(file) << std::string(70 * 1024, '\n');
  EXPECT_EQ(GReadViewState(engine.get(), folder, map), GViewState{}) << "far larger than a view";
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_EQ(GReadViewState(engine.get(), folder, map), GViewState{}) << "a folder in its place";
  EXPECT_FALSE(GWriteViewState(Full(), folder, map, error));
  EXPECT_FALSE(GWriteViewState(Full(), "", map, error));
  EXPECT_FALSE(GWriteViewState(Full(), folder, "/maps/a\nzoom=9", error));
  EXPECT_EQ(error, "its path holds a line break");
  EXPECT_EQ(GReadViewState(engine.get(), "", map), GViewState{});
}

// A game played on a MAP on disk, from start to end as the program runs it.
class ViewMemoryGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WriteFile("big.grid", PatternGrid(300, 300));
  }

  // Runs one game from a new engine; the scripted frames end it, or the frame budget does.
  int Play(std::vector<delvora::ScriptedFrame> frames, const std::string& extraConfig = "",
           bool withMap = true) {
    core.reset();
    engine->Reset();
    SetUpGame(PatternGrid(100, 100), extraConfig);
    engine->ScriptFrames(std::move(frames));
    engine->SetFrameBudget(60);
    core = std::make_unique<GCore>();
    if (withMap) core->PlayMap("big.grid", MapPath());
    GCoreTestAccess::Loop(*core).loadingScreenAfter = 1e9;
    return core->Run();
  }
  // Starts a game on the map scratch/name as far as its first frame.
  void Open(const std::string& name) {
    SetUpGame(PatternGrid(100, 100));
    core = std::make_unique<GCore>();
    core->PlayMap(name, (scratch / name).string());
    GCoreTestAccess::LoadConfig(*core);
    ASSERT_TRUE(core->GetHGE()->System_Initiate());
    GCoreTestAccess::LoadResources(*core);
  }
  // The view after the next frame.
  void ExpectView(int zoom, bool overlay, float x, float y) {
    EXPECT_EQ(GCoreTestAccess::View(*core).Zoom().Level(), zoom);
    EXPECT_EQ(GCoreTestAccess::View(*core).OverlayShown(), overlay);
    ASSERT_FALSE(GCore::FrameFunc());
    EXPECT_FLOAT_EQ(GCoreTestAccess::CenterX(*core), x);
    EXPECT_FLOAT_EQ(GCoreTestAccess::CenterY(*core), y);
  }
  // Writes a kept view for the map at path.
  void Keep(const GViewState& state, const std::string& path) {
    std::string error;
    EXPECT_TRUE(GWriteViewState(state, (scratch / "views").string(), path, error)) << error;
  }
  std::string MapPath() const { return (scratch / "big.grid").string(); }
  std::string ViewFile() const { return GViewFile((scratch / "views").string(), MapPath()); }
  // The value a state was set to last, or "" when it never was.
  std::string StateSet(const std::string& name) {
    std::string value;
    for (const auto& state : engine->States())
      if (state.name == name) value = state.value;
    return value;
  }

  std::unique_ptr<GCore> core;
};

// Zoomed out twice, the overlay on, the window moved and resized, the camera scrolled: the next start
// with the same map opens the window there at that size and shows the same view.
TEST_F(ViewMemoryGameTest, TheNextStartWithTheMapBringsTheViewBack) {
  std::vector<delvora::ScriptedFrame> frames = {{.keys = {kMinus}}, {}, {.keys = {kMinus}}, {.keys = {kF2}},
                                                {.keys = {}, .screenWidth = 1000, .screenHeight = 700, .windowX = 120, .windowY = 80}};
  for (int i = 0; i < 5; ++i) frames.push_back({.keys = {HGEK_RIGHT, HGEK_DOWN}, .delta = 1.0f});
  frames.push_back({.keys = {HGEK_ESCAPE}});
  ASSERT_EQ(Play(frames), 0);
  const float x = GCoreTestAccess::CenterX(*core), y = GCoreTestAccess::CenterY(*core);
  const std::string kept = Read(ViewFile());
  EXPECT_THAT(kept, HasSubstr("\nsize=1000 700\nplace=120 80\n"));
  EXPECT_THAT(kept, HasSubstr("\nzoom=2\noverlay=on\n"));
  EXPECT_EQ(GParseViewState(kept, MapPath()).center, (GViewState::Center{x, y}));
  EXPECT_GT(x, 40.0f) << "scrolled from the map's corner";

  // The second game only looks, and ends by the frame budget as by the close button.
  ASSERT_EQ(Play({}), 0);
  EXPECT_EQ(StateSet("HGE_SCREENWIDTH"), "1000");
  EXPECT_EQ(StateSet("HGE_SCREENHEIGHT"), "700");
  EXPECT_EQ(StateSet("HGE_WINDOWX"), "120");
  EXPECT_EQ(StateSet("HGE_WINDOWY"), "80");
  EXPECT_EQ(StateSet("HGE_FITDESKTOP"), "true") << "a kept size is fitted to the desktop";
  EXPECT_FLOAT_EQ(GCoreTestAccess::CenterX(*core), x);
  EXPECT_FLOAT_EQ(GCoreTestAccess::CenterY(*core), y);
  EXPECT_EQ(Read(ViewFile()), kept) << "the same view kept again";
}

// Shown at once after the first load: the centre, the zoom and the overlay.
TEST_F(ViewMemoryGameTest, TheViewIsShownFromTheFirstFrame) {
  Keep({.center = GViewState::Center{150.5f, 99.0f}, .zoom = 1, .overlay = true}, MapPath());
  Open("big.grid");
  ExpectView(1, true, 150.5f, 99.0f);
}

// A map broken at start beyond knowing its size shows its kept view once a save fixes it.
TEST_F(ViewMemoryGameTest, AMapBrokenAtStartShowsTheViewWhenFixed) {
  Keep({.center = GViewState::Center{50.5f, 40.5f}, .zoom = 1, .overlay = true}, (scratch / "level.txt").string());
  WriteFile("level.txt", "a size\n");
  Open("level.txt");
  ASSERT_NE(GCoreTestAccess::Loop(*core).Error(), "");
  ASSERT_EQ(GCoreTestAccess::Map(*core)->GetWidth(), 0u);
  EXPECT_FALSE(GCoreTestAccess::View(*core).OverlayShown()) << "nothing to show it on yet";

  WriteFile("level.txt", "120 90\n0 0 119 0\n");
  engine->SetFrameState({.keys = {}, .delta = 0.1f});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (GCoreTestAccess::Map(*core)->GetWidth() == 0 && std::chrono::steady_clock::now() < until) {
    ASSERT_FALSE(GCore::FrameFunc());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(GCoreTestAccess::Map(*core)->GetWidth(), 120u);
  ExpectView(1, true, 50.5f, 40.5f);
}

// A game ending full screen keeps the window's size and place it had; one started full screen opens as
// the configuration says.
TEST_F(ViewMemoryGameTest, AFullScreenKeepsTheWindowsSizeAndPlace) {
  Keep({GViewState::Size{640, 480}, GViewState::Place{10, 20}}, MapPath());
  ASSERT_EQ(Play({{.keys = {kF2}}, {.keys = {HGEK_ESCAPE}}}, "[system]\nWindowMode=0\n"), 0);
  EXPECT_EQ(StateSet("HGE_WINDOWX"), "");
  EXPECT_EQ(StateSet("HGE_SCREENWIDTH"), "800");
  const GViewState kept = GParseViewState(Read(ViewFile()), MapPath());
  EXPECT_EQ(kept.size, (GViewState::Size{640, 480}));
  EXPECT_EQ(kept.place, (GViewState::Place{10, 20}));
  EXPECT_EQ(kept.overlay, true);
}

// A kept file that is damaged is no view: the game starts as it would without one, and keeps its own.
TEST_F(ViewMemoryGameTest, ADamagedFileChangesNothingAndIsReplaced) {
  fs::create_directories(scratch / "views");
  std::ofstream(ViewFile()) << "delvora view 1\nmap=" << MapPath() << "\nsize=99999 5\nzoom=-3\ncenter=nan nan\n";
  ASSERT_EQ(Play({{.keys = {HGEK_ESCAPE}}}), 0);
  EXPECT_EQ(StateSet("HGE_SCREENWIDTH"), "800");
  EXPECT_EQ(StateSet("HGE_FITDESKTOP"), "") << "the configured size is the window's";
  EXPECT_EQ(GCoreTestAccess::CenterX(*core), 0.0f) << "no frame moved it";
  const GViewState kept = GParseViewState(Read(ViewFile()), MapPath());
  EXPECT_EQ(kept.size, (GViewState::Size{800, 600}));
  EXPECT_EQ(kept.zoom, 0);
}

// Without a MAP nothing is read or written; a failure to write is a log line, and the game still ends well.
TEST_F(ViewMemoryGameTest, WithoutAMapNothingIsKept) {
  ASSERT_EQ(Play({{.keys = {kF2, kMinus}}, {.keys = {HGEK_ESCAPE}}}, "", false), 0);
  EXPECT_FALSE(fs::exists(scratch / "views"));

  std::ofstream(scratch / "views") << "a file where the folder should be";
  ASSERT_EQ(Play({{.keys = {HGEK_ESCAPE}}}), 0);
  EXPECT_THAT(engine->LogLines(), Contains(HasSubstr("Cannot keep the view of " + MapPath() + ": cannot make ")));
  EXPECT_THAT(engine->LogLines(), Not(Contains(HasSubstr("EXCEPTION"))));

  // A pipe in the view file's place is never written into: it would hold the game until read.
  fs::remove(scratch / "views");
  fs::create_directories(scratch / "views");
  ASSERT_EQ(mkfifo(ViewFile().c_str(), 0600), 0);
  ASSERT_EQ(Play({{.keys = {HGEK_ESCAPE}}}), 0);
  EXPECT_THAT(engine->LogLines(), Contains("Cannot keep the view of " + MapPath() + ": " + ViewFile() +
                                           " is not a regular file"));
  EXPECT_TRUE(fs::is_fifo(ViewFile()));
}

}  // namespace
