// layout_test.cpp -- where the game's files live: beside the program, in a build's bin/, or installed
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "layout.h"

namespace {

namespace fs = std::filesystem;
using delvora::GameFile;
using delvora::GameFilePath;
using delvora::Layout;

// Checks where the game looks for its files, in two stages. The table test feeds DecideLayout a
// made-up disk and environment and compares the Layout field by field, touching no real file. The
// LayoutFiles tests then hand a ready Layout to GameFilePath in a temporary directory, because
// that call can make directories and copy the configuration as well as return a path.
struct Case {
  const char* what;
  std::set<std::string> files;
  // A name left out counts as unset and gives a null pointer; a name with an empty value is set,
  // as XDG_STATE_HOME is in one case.
  std::map<std::string, std::string> environment;
  Layout want;
};

// The program directory is passed with a final slash, yet the expected paths have none. The lookup
// returns pointers into the case's own map, which stays alive through the call.
Layout Decide(const Case& c) {
  return delvora::DecideLayout(
      "/opt/game/bin/",
      [&](const char* name) {
        auto it = c.environment.find(name);
        return it == c.environment.end() ? nullptr : it->second.c_str();
      },
      [&](const std::string& path) { return c.files.count(path) > 0; });
}

const std::string kShipped = "/opt/game/share/delvora/game.cfg";
// This file alone makes a layout installed: with it the shipped game.cfg may be missing, and
// without it a shipped game.cfg changes nothing.
const std::string kMark = "/opt/game/share/delvora/installed";
const std::string kBeside = "/opt/game/bin/game.cfg";

TEST(Layout, DecidedFromTheDiskAndTheEnvironment) {
  const Layout beside{false, "/opt/game/bin", "/opt/game/bin", "/opt/game/bin", "screenshots", "/opt/game/bin",
                      "/opt/game/bin"};
  const Layout shared{true, "/opt/game/share/delvora", "/home/u/.config/delvora", "/home/u/.local/state/delvora",
                      "/home/u/Pictures/delvora", "/opt/game/share/delvora", "/home/u/.local/state/delvora"};
  Layout xdg = shared;
  xdg.configDir = "/x/config/delvora";
  xdg.logDir = xdg.stateDir = "/x/state/delvora";
  xdg.screenshotDir = "/x/Bilder/delvora";
  // A relative HOME counts as no home. The user's directories become empty, while gameDir and
  // buildGameDir still point at the shared files.
  Layout homeless = shared;
  homeless.configDir = homeless.logDir = homeless.screenshotDir = homeless.stateDir = "";
  Layout buildBin = beside;
  // Only this field follows the run tree; gameDir and the others stay in bin/.
  buildBin.buildGameDir = "/opt/game/run";

  const std::map<std::string, std::string> home = {{"HOME", "/home/u"}};
  const Case cases[] = {
      {"game.cfg beside the program", {kBeside}, home, beside},
      {"the install's mark wins over a game.cfg beside", {kBeside, kShipped, kMark}, home, shared},
      {"installed without its shipped game.cfg", {kMark}, home, shared},
      {"a shipped game.cfg without the mark", {kShipped}, home, beside},
      {"no game.cfg anywhere", {}, home, beside},
      {"a build's bin/ beside its run tree", {"/opt/game/run/game.cfg"}, home, buildBin},
      {"installed, XDG unset", {kShipped, kMark}, home, shared},
      {"installed, HOME with a final slash", {kShipped, kMark}, {{"HOME", "/home/u/"}}, shared},
      {"installed, XDG set",
       {kShipped, kMark},
       {{"HOME", "/home/u"},
        {"XDG_CONFIG_HOME", "/x/config"},
        {"XDG_STATE_HOME", "/x/state/"},
        {"XDG_PICTURES_DIR", "/x/Bilder"}},
       xdg},
      {"installed, relative XDG names ignored",
       {kShipped, kMark},
       {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", ""}, {"XDG_PICTURES_DIR", "~/P"}},
       shared},
      {"installed, no home", {kShipped, kMark}, {{"HOME", "relative"}}, homeless},
  };
  for (const Case& c : cases) {
    const Layout got = Decide(c);
    // Fields are compared one at a time so that a failure names the one that differs; a field
    // added to Layout needs its own line here.
    EXPECT_EQ(got.installed, c.want.installed) << c.what;
    EXPECT_EQ(got.gameDir, c.want.gameDir) << c.what;
    EXPECT_EQ(got.configDir, c.want.configDir) << c.what;
    EXPECT_EQ(got.logDir, c.want.logDir) << c.what;
    EXPECT_EQ(got.screenshotDir, c.want.screenshotDir) << c.what;
    EXPECT_EQ(got.buildGameDir, c.want.buildGameDir) << c.what;
    EXPECT_EQ(got.stateDir, c.want.stateDir) << c.what;
  }
}

// A file that cannot be opened reads as an empty string, so a missing copy fails the comparison
// with the expected text.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned Mode(const fs::path& path) {
  struct stat info{};
  // The mask drops the file type bits, leaving 0700 for a private directory. A failed stat gives
  // 0, which matches no expected mode.
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class LayoutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at once apart. Tests in one process share the
    // name, so TearDown has to empty it between them.
    dir = fs::temp_directory_path() / ("layout_test_" + std::to_string(::getpid()));
    // Only share is made here; config and state stay absent so that the tests can tell when
    // GameFilePath creates them.
    fs::create_directories(dir / "share");
    std::ofstream(dir / "share" / "game.cfg") << "[data]\nMapGrid=demo.grid\n";
    installed = {true, (dir / "share").string(), (dir / "config/delvora").string(),
                 (dir / "state/delvora").string(), (dir / "pictures/delvora").string(), (dir / "share").string(),
                 (dir / "state/delvora").string()};
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  Layout installed;
};

// The shipped configuration is copied on the first start; after that the user's copy, edited or not,
// is the one read, and the shipped file stays as it is.
TEST_F(LayoutFiles, InstalledGameReadsTheUsersCopyOfTheConfiguration) {
  const fs::path own = dir / "config/delvora/game.cfg";
  // Asking for the path is what makes both directory levels and the copy, so the checks below
  // depend on this call.
  EXPECT_EQ(GameFilePath(installed, "game.cfg", GameFile::kConfig), own.string());
  EXPECT_EQ(Read(own), "[data]\nMapGrid=demo.grid\n");
  EXPECT_EQ(Mode(dir / "config"), 0700u);
  EXPECT_EQ(Mode(dir / "config/delvora"), 0700u);

  std::ofstream(own) << "[data]\nMapGrid=mine.grid\n";
  EXPECT_EQ(GameFilePath(installed, "game.cfg", GameFile::kConfig), own.string());
  EXPECT_EQ(Read(own), "[data]\nMapGrid=mine.grid\n");
  EXPECT_EQ(Read(dir / "share/game.cfg"), "[data]\nMapGrid=demo.grid\n");
  // The one entry is game.cfg itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config/delvora"), {}), 1) << "a temporary copy was left";
}

// Where the user's directory cannot be made, or there is none, the shipped configuration is read.
TEST_F(LayoutFiles, InstalledGameFallsBackToTheShippedConfiguration) {
  std::ofstream(dir / "config") << "a file where the directory should be";
  EXPECT_EQ(GameFilePath(installed, "game.cfg", GameFile::kConfig), (dir / "share/game.cfg").string());
  // An empty directory means there is none; joined to the name it would give /game.cfg at the
  // root.
  installed.configDir.clear();
  EXPECT_EQ(GameFilePath(installed, "game.cfg", GameFile::kConfig), (dir / "share/game.cfg").string());
}

TEST_F(LayoutFiles, PathsByKind) {
  const std::string share = (dir / "share").string();
  EXPECT_EQ(GameFilePath(installed, "data/tiles.png", GameFile::kData), share + "/data/tiles.png");
  EXPECT_EQ(GameFilePath(installed, "game.log", GameFile::kLog), (dir / "state/delvora/game.log").string());
  // The directory exists because the log's path was asked for above.
  EXPECT_EQ(Mode(dir / "state/delvora"), 0700u);
  EXPECT_EQ(GameFilePath(installed, "/abs/game.log", GameFile::kLog), "/abs/game.log");
  // Backslashes count as separators and the .. is folded away, so data\..\x.png becomes x.png.
  EXPECT_EQ(GameFilePath(installed, "data\\..\\x.png", GameFile::kData), share + "/x.png");

  installed.logDir.clear();
  // Unlike the configuration, a log has no shared place to fall back to, so the path is empty.
  EXPECT_EQ(GameFilePath(installed, "game.log", GameFile::kLog), "") << "no home: no log file";

  // Beside the program nothing is copied or made: every file is the program directory's.
  const Layout beside{false, share, share, share, "screenshots", share, share};
  EXPECT_EQ(GameFilePath(beside, "game.cfg", GameFile::kConfig), share + "/game.cfg");
  EXPECT_EQ(GameFilePath(beside, "game.log", GameFile::kLog), share + "/game.log");
  EXPECT_FALSE(fs::exists(dir / "config"));
}

}  // namespace
