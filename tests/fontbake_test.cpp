// fontbake_test.cpp -- the font baker as a program: its output loads as a font, its errors stop it
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "hgefont.h"
#include "recording_engine.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// Runs the font baker as a child process and judges it by its exit status, its messages and the
// files it leaves. Bake passes one argument string to the program and returns a BakeRun, while the
// fixture gives each test an empty output folder and an initiated recording engine. Successful
// output is read back through hgeFont, so glyph rectangles, text widths and the texture are
// checked by way of a real load.
struct BakeRun {
  int status = -1;
  std::string output;  // standard output and error
};

// The shell splits arguments at blanks, so a path placed in it must hold none. A status of -1
// means that popen failed or the child did not exit normally; exit codes run from 0 to 255 and
// never collide with it.
BakeRun Bake(const std::string& arguments) {
  BakeRun run;
  const std::string command = std::string(FONTBAKE) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // The output has been read to its end by now. Closing the pipe earlier could kill a baker that
  // is still writing, and its signal would then hide the exit code.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class FontBakeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, which is why the folder is emptied before each use.
    dir = fs::path(testing::TempDir()) / ("fontbake_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(engine->System_Initiate());
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  delvora::RecordingEngineRef engine;
};

struct Rect {
  float x, y, w, h;
};

Rect RectOf(const hgeSprite& s) {
  Rect r{};
  s.GetTextureRect(&r.x, &r.y, &r.w, &r.h);
  return r;
}

TEST_F(FontBakeTest, BakedGlyphsShareALineAndStandApartInTheTexture) {
  const fs::path fnt = dir / "small.fnt";
  const BakeRun run = Bake("--size 14 --padding 2 " + std::string(FONT_FACE) + " " + fnt.string());
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(fs::exists(dir / "small.png"));

  hgeFont font(fnt.c_str());
  ASSERT_NE(font.GetTexture(), 0u);
  const float texWidth = static_cast<float>(engine->Texture_GetWidth(font.GetTexture()));
  const float texHeight = static_cast<float>(engine->Texture_GetHeight(font.GetTexture()));
  for (int c = 32; c <= 126; ++c) {
    const hgeSprite* glyph = font.GetSprite(static_cast<unsigned char>(c));
    ASSERT_NE(glyph, nullptr) << "code " << c;
    const Rect r = RectOf(*glyph);
    EXPECT_EQ(r.h, font.GetHeight()) << "code " << c;
    EXPECT_TRUE(r.x >= 2 && r.y >= 2 && r.x + r.w + 2 <= texWidth && r.y + r.h + 2 <= texHeight) << "code " << c;
    for (int d = 32; d < c; ++d) {
      const Rect o = RectOf(*font.GetSprite(static_cast<unsigned char>(d)));
      // Two rectangles are apart when, on at least one axis, one ends two texels or more before
      // the other begins. A glyph at x = 2 with w = 8 lets its right-hand neighbour start at x =
      // 12.
      const bool apart = r.x >= o.x + o.w + 2 || o.x >= r.x + r.w + 2 || r.y >= o.y + o.h + 2 || o.y >= r.y + r.h + 2;
      EXPECT_TRUE(apart) << "codes " << c << " and " << d;
    }
  }
  // No range was given to the baker, so this also pins the default: code 126 is the last one with
  // a glyph.
  EXPECT_EQ(font.GetSprite(127), nullptr);
  // Proportional spacing from the face: a W advances further than an i, a space moves the pen.
  const auto advance = [&](unsigned char c) { return font.GetStringWidth(std::string(1, static_cast<char>(c)).c_str()); };
  EXPECT_GT(advance('W'), advance('i'));
  EXPECT_GT(advance(' '), 0.0f);
  // A line of 20 pixels (the game's status lines) holds the 14-pixel face with its outline.
  EXPECT_LE(font.GetHeight(), 20.0f);
}

TEST_F(FontBakeTest, BadArgumentsStopWithAnErrorAndWriteNothing) {
  const std::string face = FONT_FACE;
  const std::string out = (dir / "out.fnt").string();
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--padding 0 " + face + " " + out, "ERROR: --padding needs a whole number from 1 to 64"},
      {"--size big " + face + " " + out, "ERROR: --size needs a whole number from 4 to 256"},
      {"--first 200 --last 100 " + face + " " + out, "ERROR: --first is greater than --last"},
      {"--size", "ERROR: --size needs a whole number"},
      {"--colour red " + face + " " + out, "ERROR: unknown option --colour"},
      {face, "ERROR: usage: fontbake"},
      {(dir / "absent.ttf").string() + " " + out, "ERROR: cannot read the font"},
      {"--first 1 --last 8 " + face + " " + out, "ERROR: the font " + face + " has no glyph in the range"},
      {face + " " + (dir / "no" / "such" / "dir.fnt").string(), "ERROR: cannot write"},
  };
  for (const auto& c : cases) {
    const BakeRun run = Bake(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_THAT(run.output, StartsWith(c.message)) << c.arguments;
    // SetUp left the folder empty and no case adds to it, so anything found here is output of a
    // failed run, such as a half-written out.fnt or its texture.
    EXPECT_TRUE(fs::is_empty(dir)) << c.arguments;
  }
}

// Both files replace what their names lead to: a link's target, never the link. Files that happen to be
// named like temporary ones stay as they are.
TEST_F(FontBakeTest, WritesThroughLinksAndLeavesLookalikesAlone) {
  fs::create_directories(dir / "fonts");
  std::ofstream(dir / "fonts" / "real.fnt") << "old";
  // A relative link target is resolved from the folder that holds the link, so this leads to
  // dir/fonts/real.fnt whatever the working directory is.
  fs::create_symlink("fonts/real.fnt", dir / "game.fnt");
  for (const char* lookalike : {"game.fnt.tmp", "game.png.tmp"}) std::ofstream(dir / lookalike) << "mine";
  const BakeRun run = Bake(std::string(FONT_FACE) + " " + (dir / "game.fnt").string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(dir / "game.fnt"));
  // The link was found intact just above, so a texture loaded through it shows that the target no
  // longer holds "old".
  hgeFont font((dir / "game.fnt").c_str());
  EXPECT_NE(font.GetTexture(), 0u);
  for (const char* lookalike : {"game.fnt.tmp", "game.png.tmp"}) {
    std::ifstream in(dir / lookalike);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine") << lookalike;
  }
}

}  // namespace
