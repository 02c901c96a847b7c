// engine_sdl_test.cpp -- the SDL2 backend: key table, start failures, INI, log and files on disk, pixels
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "gplayerinput.h"
#include "hge_sdl.h"
#include "key_table.h"
#include "program_dir.h"
#include "quad_batch.h"

namespace delvora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A directory of this process's own, since CTest runs the cases of this suite side by side.
using ::testing::HasSubstr;

fs::path TempDirectory() {
  return fs::path(::testing::TempDir()) / ("delvora_engine_sdl_" + std::to_string(getpid()));
}

fs::path TempPath(const std::string& name) {
  fs::create_directories(TempDirectory());
  return TempDirectory() / name;
}

// --- Key table ---

struct KeyCase {
  std::vector<SDL_Scancode> held;
  std::vector<int> keys;  // the codes that answer true, in increasing order
};

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableTest, HeldScancodesGiveVirtualKeys) {
  std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
  for (SDL_Scancode sc : GetParam().held) state[sc] = 1;
  KeyTable keys{};
  keys[200] = true;  // left over from an earlier frame
  FillKeyTable(state.data(), static_cast<int>(state.size()), keys);
  std::vector<int> down;
  for (int k = 0; k < 256; ++k) {
    if (keys[static_cast<size_t>(k)]) down.push_back(k);
  }
  EXPECT_THAT(down, ElementsAreArray(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{{}, {}},
        KeyCase{{SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, {37, 38, 39, 40}},
        KeyCase{{SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_TAB}, {9, 13, 27, 32}},
        KeyCase{{SDL_SCANCODE_LCTRL}, {0x11, 0xA2}},
        KeyCase{{SDL_SCANCODE_RCTRL}, {0x11, 0xA3}},
        KeyCase{{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LALT}, {0x10, 0x12, 0xA1, 0xA4}},
        KeyCase{{SDL_SCANCODE_A, SDL_SCANCODE_M, SDL_SCANCODE_Z}, {0x41, 0x4D, 0x5A}},
        KeyCase{{SDL_SCANCODE_0, SDL_SCANCODE_1, SDL_SCANCODE_9}, {0x30, 0x31, 0x39}},
        KeyCase{{SDL_SCANCODE_F1, SDL_SCANCODE_F12}, {0x70, 0x7B}},
        KeyCase{{SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_ENTER}, {0x0D, 0x60, 0x65}},
        KeyCase{{SDL_SCANCODE_HOME, SDL_SCANCODE_END, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN,
                 SDL_SCANCODE_INSERT, SDL_SCANCODE_DELETE, SDL_SCANCODE_BACKSPACE},
                {0x08, 0x21, 0x22, 0x23, 0x24, 0x2D, 0x2E}},
        KeyCase{{SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SLASH, SDL_SCANCODE_GRAVE, SDL_SCANCODE_APOSTROPHE},
                {0xBA, 0xBF, 0xC0, 0xDE}},
        KeyCase{{SDL_SCANCODE_MUTE, SDL_SCANCODE_UNKNOWN}, {}}));

TEST(KeyTableTest, ShortStateArraysAreReadOnlyAsFarAsTheyGo) {
  std::vector<Uint8> state(SDL_SCANCODE_B, 1);  // A held, B and beyond not given
  KeyTable keys{};
  FillKeyTable(state.data(), static_cast<int>(state.size()), keys);
  EXPECT_TRUE(keys[0x41]);
  EXPECT_FALSE(keys[0x42]);
}

TEST(KeyTableTest, HoldKeyIgnoresScancodesPastSdlsTable) {
  KeyTable keys{};
  HoldKey(SDL_SCANCODE_F5, keys);
  HoldKey(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), keys);
  HoldKey(static_cast<SDL_Scancode>(-1), keys);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), true), 1);
  EXPECT_TRUE(keys[0x74]);
}

// --- The engine without drawing ---

// Each test gets a new engine and gives it back.
class SdlEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hgeSdl_UseOffscreen(false);
    hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
  }
  void TearDown() override {
    hge->System_Shutdown();
    hge->Release();
    hgeSdl_UseOffscreen(false);
    fs::remove_all(TempDirectory());
  }
  HGE* hge = nullptr;
};

TEST_F(SdlEngineTest, InitiateFailsWithSdlsReasonWhenThereIsNoDisplay) {
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  std::string before = saved ? saved : "";
  setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(hge->System_Initiate());
  EXPECT_THAT(hge->System_GetErrorMessage(), ::testing::HasSubstr("no_such_driver"));
  EXPECT_EQ(hge->Texture_Load("whatever.png"), 0u);
  hge->System_SetState(HGE_FRAMEFUNC, [] { return true; });
  EXPECT_FALSE(hge->System_Start());
  if (saved) {
    setenv("SDL_VIDEODRIVER", before.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

// Without a display SDL would pick a driver that shows nothing; a window there is no window.
TEST_F(SdlEngineTest, InitiateFailsWithoutDisplayRatherThanDrawUnseen) {
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  EXPECT_FALSE(hge->System_Initiate());
  EXPECT_THAT(hge->System_GetErrorMessage(), ::testing::AnyOf(::testing::HasSubstr("no display available"),
                                                              ::testing::HasSubstr("No available video device")));
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(SdlEngineTest, InitiateRefusesScreenSizesOutOfRange) {
  hgeSdl_UseOffscreen(true);
  for (auto [w, h] : {std::pair{0, 600}, std::pair{800, -1}, std::pair{100000, 600}}) {
    hge->System_SetState(HGE_SCREENWIDTH, w);
    hge->System_SetState(HGE_SCREENHEIGHT, h);
    EXPECT_FALSE(hge->System_Initiate());
    EXPECT_EQ(hge->System_GetErrorMessage(), "Screen size " + std::to_string(w) + "x" + std::to_string(h) +
                                                 " is out of range (1 to 16384)");
  }
}

TEST_F(SdlEngineTest, RelativeNamesResolveAgainstTheExecutableWithBackslashes) {
  const fs::path dir = fs::path(ProgramDirectory()) / "engine_sdl_test_data";
  WriteText(dir / "game.cfg", "[system]\nScreenWidth = 1024 ; wide\n[data]\nMapGrid=demo.grid\n");
  hge->System_SetState(HGE_INIFILE, "engine_sdl_test_data\\game.cfg");
  EXPECT_EQ(hge->Ini_GetInt("system", "ScreenWidth", 800), 1024);
  EXPECT_EQ(hge->Ini_GetInt("system", "ScreenHeight", 600), 600);
  EXPECT_STREQ(hge->Ini_GetString("data", "MapGrid", ""), "demo.grid");

  std::uint32_t size = 0;
  void* res = hge->Resource_Load("engine_sdl_test_data\\game.cfg", &size);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(res), size), ReadText(dir / "game.cfg"));
  hge->Resource_Free(res);

  // Blocks by the same rule; ".." is folded by name, so a directory on the way need not exist.
  std::unique_ptr<hgeFile> file = hge->File_Open("no_such_dir\\..\\engine_sdl_test_data\\game.cfg");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), ReadText(dir / "game.cfg").size());
  char start[8];
  ASSERT_EQ(file->Read(start, sizeof start), sizeof start);
  EXPECT_EQ(std::string(start, sizeof start), "[system]");
  EXPECT_EQ(hge->File_Open("engine_sdl_test_data"), nullptr);

  EXPECT_EQ(hge->Resource_Load("engine_sdl_test_data\\missing.fnt", &size), nullptr);
  EXPECT_EQ(hge->Resource_Load("engine_sdl_test_data"), nullptr);  // a directory
  hge->System_SetState(HGE_INIFILE, "engine_sdl_test_data/missing.cfg");
  EXPECT_EQ(hge->Ini_GetInt("system", "ScreenWidth", 800), 800);
  fs::remove_all(dir);
}

TEST_F(SdlEngineTest, LogStartsEmptyAndTakesLinesBeforeAndAfterInitiate) {
  const fs::path log = TempPath("game.log");
  WriteText(log, "from an earlier run\n");
  hge->System_Log("dropped: no log file yet");
  hge->System_SetState(HGE_LOGFILE, log.c_str());
  EXPECT_EQ(ReadText(log), "");
  hge->System_Log("EXCEPTION: %s", "data/MapTexture setting not found in game.cfg");
  EXPECT_EQ(ReadText(log), "EXCEPTION: data/MapTexture setting not found in game.cfg\n");  // flushed
  hgeSdl_UseOffscreen(true);
  ASSERT_TRUE(hge->System_Initiate());
  hge->System_Log("Font %s has incorrect format.", "data\\font1.fnt");
  hge->System_Log("%d%%", 100);
  EXPECT_EQ(ReadText(log),
            "EXCEPTION: data/MapTexture setting not found in game.cfg\n"
            "Font data\\font1.fnt has incorrect format.\n100%\n");
  fs::remove(log);
}

// --- Offscreen drawing ---

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

// Writes a PNG of the given 0xAARRGGBB pixels and returns its absolute path.
std::string WritePng(const std::string& name, int w, int h, std::vector<std::uint32_t> pixels) {
  const std::string path = TempPath(name).string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_NE(s, nullptr);
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  return path;
}

// A quad from (x, y), w by h pixels, over the whole texture.
hgeQuad MakeQuad(HTEXTURE tex, float x, float y, float w, float h, std::uint32_t col = kWhite) {
  hgeQuad q;
  q.tex = tex;
  const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) q.v[i] = hgeVertex{xs[i], ys[i], 0.5f, col, us[i], vs[i]};
  return q;
}

class OffscreenTest : public SdlEngineTest {
 protected:
  void SetUp() override {
    SdlEngineTest::SetUp();
    hgeSdl_UseOffscreen(true);
    hge->System_SetState(HGE_SCREENWIDTH, 64);
    hge->System_SetState(HGE_SCREENHEIGHT, 48);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    // 2 x 2 texels: red, green / blue, half-transparent white.
    checker = hge->Texture_Load(WritePng("checker.png", 2, 2, {kRed, kGreen, kBlue, 0x80FFFFFF}).c_str());
    white = hge->Texture_Load(WritePng("white.png", 1, 1, {kWhite}).c_str());
    ASSERT_NE(checker, 0u);
    ASSERT_NE(white, 0u);
  }

  // Draws the quads as one frame and reads it back.
  void Draw(const std::vector<hgeQuad>& quads) {
    ASSERT_TRUE(hge->Gfx_BeginScene());
    for (const hgeQuad& q : quads) hge->Gfx_RenderQuad(&q);
    hge->Gfx_EndScene();
    ASSERT_TRUE(hgeSdl_FramePixels(frame, width, height));
  }
  std::uint32_t At(int x, int y) const { return frame[static_cast<size_t>(y * width + x)]; }

  HTEXTURE checker = 0, white = 0;
  std::vector<std::uint32_t> frame;
  int width = 0, height = 0;
};

// Channels within tol of each other, for blending arithmetic that may round either way.
::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tol) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
    if (std::abs(a - e) > tol) {
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(OffscreenTest, TexturedQuadLandsOnItsPixelsWithItsTexels) {
  EXPECT_EQ(hge->Texture_GetWidth(checker), 2);
  EXPECT_EQ(hge->Texture_GetHeight(checker), 2);
  Draw({MakeQuad(checker, 10, 20, 2, 2), MakeQuad(checker, 30, 10, 8, 8)});
  ASSERT_EQ(width, 64);
  ASSERT_EQ(height, 48);
  // At its own size: one texel per pixel, nothing outside.
  EXPECT_EQ(At(10, 20), kRed);
  EXPECT_EQ(At(11, 20), kGreen);
  EXPECT_EQ(At(10, 21), kBlue);
  EXPECT_TRUE(Near(At(11, 21), 0xFF808080, 1));  // half-transparent white over black
  EXPECT_EQ(At(9, 20), kBlack);
  EXPECT_EQ(At(12, 20), kBlack);
  EXPECT_EQ(At(10, 22), kBlack);
  // Four times the size: sampled nearest, so each texel is a sharp 4 x 4 block.
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(At(30 + d, 10 + d), kRed);
    EXPECT_EQ(At(34 + d, 10 + d), kGreen);
    EXPECT_EQ(At(30 + d, 14 + d), kBlue);
  }
  EXPECT_EQ(At(29, 10), kBlack);
  EXPECT_EQ(At(38, 10), kBlack);
}

TEST_F(OffscreenTest, VertexColourMultipliesTheTexture) {
  Draw({MakeQuad(checker, 0, 0, 2, 2, 0xFF80FF40), MakeQuad(white, 4, 0, 2, 2, 0xFF336699),
        MakeQuad(0, 8, 0, 2, 2, 0xFF00FF00)});
  EXPECT_TRUE(Near(At(0, 0), 0xFF800000, 1));  // red times (0x80, 0xFF, 0x40)
  EXPECT_TRUE(Near(At(1, 0), 0xFF00FF00, 1));  // green
  EXPECT_TRUE(Near(At(0, 1), 0xFF000040, 1));  // blue
  EXPECT_TRUE(Near(At(4, 0), 0xFF336699, 1));
  EXPECT_TRUE(Near(At(8, 1), 0xFF00FF00, 1));  // no texture: the vertex colour alone
}

TEST_F(OffscreenTest, AlphaBlendsOverWhatIsBeneath) {
  Draw({MakeQuad(white, 0, 0, 4, 4, kBlue), MakeQuad(white, 0, 0, 4, 4, 0x80FF0000),
        MakeQuad(white, 8, 0, 4, 4, kBlue), MakeQuad(white, 8, 0, 4, 4, 0x00FF0000)});
  EXPECT_TRUE(Near(At(1, 1), 0xFF80007F, 2));
  EXPECT_EQ(At(9, 1), kBlue);  // fully transparent
}

TEST_F(OffscreenTest, InterleavedTexturesKeepTheirOrder) {
  // Four overlapping quads alternating between two textures: each one covers the one before.
  Draw({MakeQuad(white, 0, 0, 8, 8, kGreen), MakeQuad(checker, 2, 0, 8, 8), MakeQuad(white, 4, 0, 8, 8, kBlue),
        MakeQuad(checker, 20, 0, 2, 2), MakeQuad(white, 20, 0, 1, 1, kWhite)});
  EXPECT_EQ(At(1, 1), kGreen);
  EXPECT_EQ(At(3, 1), kRed);
  EXPECT_EQ(At(5, 1), kBlue);
  EXPECT_EQ(At(11, 1), kBlue);
  EXPECT_EQ(At(20, 0), kWhite);
  EXPECT_EQ(At(21, 0), kGreen);
}

TEST_F(OffscreenTest, OneQuadReusedForManyDrawsDrawsEachAsItWas) {
  hgeQuad q = MakeQuad(white, 0, 0, 2, 2, kRed);
  ASSERT_TRUE(hge->Gfx_BeginScene());
  const std::uint32_t colours[3] = {kRed, kWhite, kBlue};
  for (int i = 0; i < 3; ++i) {
    q = MakeQuad(i == 1 ? checker : white, static_cast<float>(i * 10), 5, 2, 2, colours[i]);
    hge->Gfx_RenderQuad(&q);
  }
  q = MakeQuad(white, 0, 0, 64, 48, kWhite);  // changed after the last call: must not show
  hge->Gfx_EndScene();
  ASSERT_TRUE(hgeSdl_FramePixels(frame, width, height));
  EXPECT_EQ(At(0, 5), kRed);
  EXPECT_EQ(At(10, 5), kRed);  // the checker's texels
  EXPECT_EQ(At(11, 5), kGreen);
  EXPECT_EQ(At(20, 6), kBlue);
  EXPECT_EQ(At(40, 40), kBlack);
}

TEST_F(OffscreenTest, EachFrameStartsCleared) {
  Draw({MakeQuad(white, 0, 0, 64, 48, kWhite)});
  EXPECT_EQ(At(63, 47), kWhite);
  Draw({});
  EXPECT_EQ(At(63, 47), kBlack);
  hgeQuad q = MakeQuad(white, 0, 0, 64, 48, kWhite);
  hge->Gfx_RenderQuad(&q);  // outside a frame: not drawn, not kept for the next one
  Draw({});
  EXPECT_EQ(At(0, 0), kBlack);
}

TEST_F(OffscreenTest, TexturesFailToLoadCleanly) {
  WriteText(TempPath("not_an_image.png"), "plain text");
  EXPECT_EQ(hge->Texture_Load(TempPath("not_an_image.png").c_str()), 0u);
  EXPECT_EQ(hge->Texture_Load(TempPath("missing.png").c_str()), 0u);
  EXPECT_EQ(hge->Texture_Load("plain text", 10), 0u);
  EXPECT_STRNE(hge->System_GetErrorMessage(), "");

  const std::string png = ReadText(TempPath("checker.png"));
  HTEXTURE fromMemory = hge->Texture_Load(png.data(), static_cast<std::uint32_t>(png.size()));
  EXPECT_EQ(hge->Texture_GetWidth(fromMemory), 2);
  hge->Texture_Free(fromMemory);
  EXPECT_EQ(hge->Texture_GetWidth(fromMemory), 0);
  hge->Texture_Free(fromMemory);  // twice: ignored
  // A freed texture's quads are skipped, the others still drawn.
  Draw({MakeQuad(fromMemory, 0, 0, 2, 2), MakeQuad(white, 4, 0, 2, 2)});
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(4, 0), kWhite);
}

// What is not a regular file is refused at once, never waited on, and a picture whose header declares
// more than a texture can hold is refused before anything is decoded.
TEST_F(OffscreenTest, PipesAndHugePicturesAreRefusedBeforeDecoding) {
  const std::string pipe = TempPath("pipe.png").string();
  ::unlink(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto pngHeader = [](std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height})
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(v >> shift & 0xFF);
    return bytes + std::string("\x08\x06\0\0\0", 5);
  };
  WriteText(TempPath("bomb.png"), pngHeader(46000, 46000));
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {pipe, "it is not a regular file"},
      {TempDirectory().string(), "it is not a regular file"},
      {TempPath("bomb.png").string(), "46000 x 46000 texels; the most an image may have is "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hge->Texture_Load(c.file.c_str()), 0u) << c.file;
    EXPECT_THAT(hge->System_GetErrorMessage(), HasSubstr(c.message)) << c.file;
  }
  const std::string bomb = pngHeader(16384, 16384);
  EXPECT_EQ(hge->Texture_Load(bomb.data(), static_cast<std::uint32_t>(bomb.size())), 0u);
  EXPECT_THAT(hge->System_GetErrorMessage(), HasSubstr("16384 x 16384 texels; the most an image may have is "));
  ::unlink(pipe.c_str());
}

TEST_F(OffscreenTest, SavedFrameHoldsTheSamePixelsAndFailedSavesLeaveNoFile) {
  Draw({MakeQuad(checker, 0, 0, 2, 2)});
  const fs::path png = TempPath("frame.png");
  ASSERT_TRUE(hgeSdl_SaveFrame(png.c_str())) << hge->System_GetErrorMessage();
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_EQ(argb->w, 64);
  EXPECT_EQ(static_cast<std::uint32_t*>(argb->pixels)[1], kGreen);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
  fs::remove(png);

  const fs::path nowhere = TempDirectory() / "no_such_dir" / "frame.png";
  EXPECT_FALSE(hgeSdl_SaveFrame(nowhere.c_str()));
  EXPECT_THAT(hge->System_GetErrorMessage(), ::testing::HasSubstr("Cannot write"));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_FALSE(hgeSdl_SaveFrame(nullptr));
}

// Frame callbacks take no arguments; these carry what the timer test sees.
HGE* timedEngine = nullptr;
std::vector<std::pair<float, int>> timedFrames;  // delta and FPS of each frame

TEST_F(OffscreenTest, TimerGivesFrameTimesAndCountsTheFramesOfEachWholeSecond) {
  timedEngine = hge;
  timedFrames.clear();
  hge->System_SetState(HGE_FRAMEFUNC, [] {
    timedFrames.emplace_back(timedEngine->Timer_GetDelta(), timedEngine->Timer_GetFPS());
    float total = 0.0f;
    for (const auto& frame : timedFrames) total += frame.first;
    return total >= 1.25f;
  });
  hge->System_SetState(HGE_RENDERFUNC, [] {
    timedEngine->Gfx_BeginScene();
    timedEngine->Gfx_EndScene();
    return false;
  });
  ASSERT_TRUE(hge->System_Start());
  // Frames up to the one that completes the first second see 0; from then on, that frame count.
  double total = 0.0;
  std::size_t firstCounted = 0;
  while (firstCounted < timedFrames.size() && (total += timedFrames[firstCounted].first) < 1.0) ++firstCounted;
  ASSERT_LT(firstCounted + 1, timedFrames.size());
  for (std::size_t i = 0; i + 1 < firstCounted; ++i) EXPECT_EQ(timedFrames[i].second, 0) << "frame " << i;
  const int fps = timedFrames.back().second;
  EXPECT_NEAR(fps, static_cast<double>(firstCounted + 1), 1.0);
  for (const auto& frame : timedFrames) EXPECT_GE(frame.first, 0.0f);
}

TEST(QuadBatchTest, OneRunPerStretchOfTextureAndBlendMode) {
  QuadBatch batch;
  hgeQuad a = MakeQuad(1, 0, 0, 1, 1), b = MakeQuad(2, 0, 0, 1, 1), additive = a;
  additive.blend = BLEND_COLORMUL | BLEND_ALPHAADD;
  // Draw asks for each run's texture once, in order; textures it cannot find skip their runs, so no
  // renderer is needed to see the runs.
  std::vector<HTEXTURE> asked;
  auto textureOf = [&asked](HTEXTURE tex) -> SDL_Texture* {
    asked.push_back(tex);
    return nullptr;
  };
  for (const hgeQuad* q : {&a, &a, &a, &b, &b, &a, &additive, &additive, &a}) batch.Add(*q);
  batch.Draw(nullptr, textureOf);
  EXPECT_THAT(asked, ElementsAreArray<HTEXTURE>({1, 2, 1, 1, 1}));
  asked.clear();
  batch.Add(a);
  batch.Clear();
  batch.Draw(nullptr, textureOf);
  EXPECT_TRUE(asked.empty());
}

// --- Snapshots ---

// Reads a PNG as 0xAARRGGBB pixels.
std::vector<std::uint32_t> ReadPng(const fs::path& path, int& w, int& h) {
  std::vector<std::uint32_t> pixels;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return pixels;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  w = argb->w;
  h = argb->h;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) + y * argb->pitch);
    pixels.insert(pixels.end(), row, row + w);
  }
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
  return pixels;
}

TEST_F(OffscreenTest, SnapshotSavesTheFrameShownAndNeverReplacesAFile) {
  Draw({MakeQuad(checker, 0, 0, 2, 2), MakeQuad(white, 10, 10, 4, 4, 0x80FF0000)});
  const fs::path wanted = TempDirectory() / "shots" / "deep" / "shot.png";  // folders made on the way
  std::vector<std::string> written;
  for (int i = 0; i < 3; ++i) {
    const char* path = hge->System_Snapshot(wanted.c_str());
    ASSERT_NE(path, nullptr) << hge->System_GetErrorMessage();
    written.push_back(path);
  }
  const fs::path dir = wanted.parent_path();
  EXPECT_EQ(written, (std::vector<std::string>{wanted, dir / "shot-2.png", dir / "shot-3.png"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);  // no partial files left
  // Drawn again outside the scene, as shown: the same colours (a screen has no alpha to save).
  int w = 0, h = 0;
  std::vector<std::uint32_t> saved = ReadPng(written[1], w, h);
  ASSERT_EQ(saved.size(), frame.size());
  for (std::uint32_t* pixels : {saved.data(), frame.data()}) {
    std::transform(pixels, pixels + frame.size(), pixels, [](std::uint32_t p) { return p & 0xFFFFFF; });
  }
  EXPECT_EQ(saved, frame);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
}

// A frame the same as the one on screen is neither drawn nor presented; a changed one is drawn at once;
// a snapshot taken while idle still shows the screen.
TEST_F(OffscreenTest, AnIdleFrameIsSkippedAndAChangedOneDrawn) {
  const std::vector<hgeQuad> still = {MakeQuad(checker, 0, 0, 2, 2), MakeQuad(white, 10, 10, 4, 4, 0x80FF0000)};
  const std::vector<hgeQuad> moved = {MakeQuad(checker, 1, 0, 2, 2), MakeQuad(white, 10, 10, 4, 4, 0x80FF0000)};
  const unsigned long drawn = hgeSdl_FramesDrawn();
  Draw(still);
  const std::vector<std::uint32_t> shown = frame;
  Draw(still);
  Draw(still);
  EXPECT_EQ(hgeSdl_FramesDrawn(), drawn + 1);
  EXPECT_EQ(frame, shown);
  const char* path = hge->System_Snapshot((TempDirectory() / "idle.png").c_str());
  ASSERT_NE(path, nullptr) << hge->System_GetErrorMessage();
  int w = 0, h = 0;
  std::vector<std::uint32_t> saved = ReadPng(path, w, h);
  std::vector<std::uint32_t> expected = shown;
  for (auto* pixels : {&saved, &expected})
    std::transform(pixels->begin(), pixels->end(), pixels->begin(), [](std::uint32_t p) { return p & 0xFFFFFF; });
  EXPECT_EQ(saved, expected);

  Draw(moved);
  EXPECT_EQ(hgeSdl_FramesDrawn(), drawn + 2);
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(1, 0), kRed);
  Draw(still);
  EXPECT_EQ(hgeSdl_FramesDrawn(), drawn + 3);
  EXPECT_EQ(frame, shown);
}

// The folders a snapshot makes are the user's alone; one that exists keeps its mode.
TEST_F(OffscreenTest, SnapshotFoldersAreMadeForTheUserAlone) {
  Draw({});
  const fs::path mine = TempPath("mine");
  fs::create_directories(mine);
  fs::permissions(mine, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path shot = mine / "Pictures" / "delvora" / "shot.png";
  ASSERT_NE(hge->System_Snapshot(shot.c_str()), nullptr) << hge->System_GetErrorMessage();
  EXPECT_EQ(fs::status(mine / "Pictures").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(mine / "Pictures" / "delvora").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(mine).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(OffscreenTest, SnapshotThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  Draw({});
  WriteText(TempPath("file"), "not a folder");
  EXPECT_EQ(hge->System_Snapshot(TempPath("file/shot.png").c_str()), nullptr);
  EXPECT_THAT(hge->System_GetErrorMessage(), ::testing::HasSubstr("Cannot make"));
  const fs::path readOnly = TempPath("read-only");
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(readOnly.c_str(), W_OK) != 0) {  // root may write anywhere
    EXPECT_EQ(hge->System_Snapshot((readOnly / "shot.png").c_str()), nullptr);
    EXPECT_THAT(hge->System_GetErrorMessage(), ::testing::HasSubstr("Cannot write"));
  }
  fs::permissions(readOnly, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(readOnly));
  EXPECT_EQ(hge->System_Snapshot(""), nullptr);
}

// --- Events of a window on SDL's invisible driver, scripted with SDL_PushEvent ---

// The events each frame polls; frame i's are pushed by frame i - 1's callback (frame 0's before
// the loop), and one frame more runs after the last.
std::vector<std::vector<SDL_Event>> scriptedEvents;
std::vector<std::string> seenHeld, seenPressed;  // per frame: the keys of interest held, and pressed
HGE* scriptedEngine = nullptr;

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  return event;
}
SDL_Event Down(SDL_Scancode scancode) { return KeyEvent(SDL_KEYDOWN, scancode); }
SDL_Event Up(SDL_Scancode scancode) { return KeyEvent(SDL_KEYUP, scancode); }

void PushFrameEvents(std::size_t frame) {
  if (frame >= scriptedEvents.size()) return;
  for (SDL_Event event : scriptedEvents[frame]) SDL_PushEvent(&event);
}

// Names of the keys of interest for which ask says true, as "Shift Q".
std::string KeyNames(bool (HGE::*ask)(int)) {
  static const std::pair<int, const char*> kNames[] = {{HGEK_SHIFT, "Shift"}, {0x51, "Q"}, {HGEK_LBUTTON, "LButton"}};
  std::string names;
  for (const auto& [key, name] : kNames) {
    if ((scriptedEngine->*ask)(key)) names += names.empty() ? name : std::string(" ") + name;
  }
  return names;
}

// Sets environment variables for its lifetime and then puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name, value, 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// A window on SDL's invisible driver, chosen by name, drawn without GL: what its events do needs no
// display, and no GL driver is loaded and unloaded (which LeakSanitizer would report).
class WindowEventsTest : public SdlEngineTest {
 protected:
  void SetUp() override {
    SdlEngineTest::SetUp();
    hge->System_SetState(HGE_SCREENWIDTH, 320);
    hge->System_SetState(HGE_SCREENHEIGHT, 240);
    hge->System_SetState(HGE_RESIZABLE, true);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    scriptedEngine = hge;
  }

  // Runs the frames of events, calling check after each frame's callback has read its state.
  void RunFrames(std::vector<std::vector<SDL_Event>> frames, void (*check)()) {
    scriptedEvents = std::move(frames);
    seenHeld.clear();
    seenPressed.clear();
    frameCheck = check;
    PushFrameEvents(0);
    hge->System_SetState(HGE_FRAMEFUNC, [] {
      seenHeld.push_back(KeyNames(&HGE::Input_GetKeyState));
      seenPressed.push_back(KeyNames(&HGE::Input_KeyDown));
      if (frameCheck) frameCheck();
      PushFrameEvents(seenHeld.size());
      return seenHeld.size() > scriptedEvents.size();
    });
    ASSERT_TRUE(hge->System_Start());
  }

  static inline void (*frameCheck)() = nullptr;
  ScopedEnvironment environment{
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
};

struct ChordCase {
  const char* name;
  std::vector<std::vector<SDL_Event>> frames;
  std::vector<std::string> held;     // per frame, and one frame more
  std::vector<std::string> pressed;
};

class KeyChordTest : public WindowEventsTest, public ::testing::WithParamInterface<ChordCase> {};

// Shift+Q tapped quickly: whatever the frame boundary splits, the frame that sees Q's press or
// release also sees Shift, and nothing is held once both are up.
TEST_P(KeyChordTest, EveryKeyDownSinceTheLastFrameReadsAsHeld) {
  RunFrames(GetParam().frames, nullptr);
  EXPECT_EQ(seenHeld, GetParam().held);
  EXPECT_EQ(seenPressed, GetParam().pressed);
}

constexpr SDL_Scancode kShift = SDL_SCANCODE_LSHIFT, kQ = SDL_SCANCODE_Q;

INSTANTIATE_TEST_SUITE_P(
    Chords, KeyChordTest,
    ::testing::Values(
        ChordCase{"WholeTapInOneFrame", {{Down(kShift), Down(kQ), Up(kQ), Up(kShift)}}, {"Shift Q", ""},
                  {"Shift Q", ""}},
        ChordCase{"ShiftDownBeforeTheFrameAndUpWithTheTap",
                  {{Down(kShift)}, {Down(kQ), Up(kQ), Up(kShift)}},
                  {"Shift", "Shift Q", ""},
                  {"Shift", "Q", ""}},
        ChordCase{"BothUpInTheNextFrame", {{Down(kShift), Down(kQ)}, {Up(kQ), Up(kShift)}}, {"Shift Q", "Shift Q", ""},
                  {"Shift Q", "", ""}},
        ChordCase{"QDownFirstShiftAfterIt", {{Down(kQ)}, {Down(kShift), Up(kQ), Up(kShift)}}, {"Q", "Shift Q", ""},
                  {"Q", "Shift", ""}},
        ChordCase{"KeyRepeatIsNoPress", {{Down(kQ)}, {[] { auto e = Down(kQ); e.key.repeat = 1; return e; }(), Up(kQ)}},
                  {"Q", "Q", ""}, {"Q", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

SDL_Event MouseButton(Uint32 type, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.x = static_cast<Sint32>(x);
  event.button.y = static_cast<Sint32>(y);
  return event;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event Wheel(int notches, bool flipped = false, int tilt = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.x = tilt;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return event;
}

std::vector<std::string> seenMouse;  // per frame: "x,y wheel"

TEST_F(WindowEventsTest, MouseButtonIsAKeyAndTheWheelCountsNotchesOfOneFrame) {
  seenMouse.clear();
  RunFrames({{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), MouseMotion(30, 40), Wheel(2), Wheel(-1), Wheel(3, true)},
             {MouseMotion(35, 45), MouseButton(SDL_MOUSEBUTTONUP, 36, 46)}},
            [] {
              float x = 0, y = 0;
              scriptedEngine->Input_GetMousePos(&x, &y);
              seenMouse.push_back(std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                                  " " + std::to_string(scriptedEngine->Input_GetMouseWheel()));
            });
  EXPECT_EQ(seenHeld, (std::vector<std::string>{"LButton", "LButton", ""}));
  EXPECT_EQ(seenPressed, (std::vector<std::string>{"LButton", "", ""}));
  EXPECT_EQ(seenMouse, (std::vector<std::string>{"30,40 -2", "36,46 0", "36,46 0"}));
}

std::vector<unsigned long> drawnBefore;  // per frame: the frames drawn before it

// The same empty frame every time: drawn once, then again only after the window was exposed or resized.
TEST_F(WindowEventsTest, AnIdleFrameIsDrawnAgainOnlyAfterTheWindowNeedsIt) {
  SDL_Event exposed{}, resized{};
  exposed.type = resized.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 400;
  resized.window.data2 = 300;
  drawnBefore.clear();
  hge->System_SetState(HGE_RENDERFUNC, [] {
    scriptedEngine->Gfx_BeginScene();
    scriptedEngine->Gfx_EndScene();
    return false;
  });
  RunFrames({{}, {}, {exposed}, {}, {resized}, {}}, [] { drawnBefore.push_back(hgeSdl_FramesDrawn()); });
  const unsigned long first = drawnBefore[0];
  EXPECT_EQ(drawnBefore, (std::vector<unsigned long>{first, first + 1, first + 1, first + 2, first + 2, first + 3,
                                                     first + 3}));
}

TEST_F(WindowEventsTest, TheWheelsTiltCountsNotchesToTheRight) {
  seenMouse.clear();
  RunFrames({{Wheel(0, false, 2), Wheel(0, false, -1), Wheel(1, true, 3)}, {}}, [] {
    seenMouse.push_back(std::to_string(scriptedEngine->Input_GetMouseWheelX()));
  });
  EXPECT_EQ(seenMouse, (std::vector<std::string>{"-2", "0", "0"}));
}

// A press and a move of the cursor polled in one frame, in either order: the drag starts where the
// button went down, so the grabbed point stays under the cursor; a move before the press is no drag.
struct DragCase {
  const char* name;
  std::vector<std::vector<SDL_Event>> frames;
  std::vector<std::string> centres;  // per frame, and one frame more
};

class DragTest : public WindowEventsTest, public ::testing::WithParamInterface<DragCase> {};

GPlayerInput dragInput;
float dragX = 0, dragY = 0;

TEST_P(DragTest, TheGrabbedPointStaysUnderTheCursor) {
  dragInput = GPlayerInput();
  dragX = dragY = 50;
  seenMouse.clear();
  RunFrames(GetParam().frames, [] {
    dragInput.Update(scriptedEngine, 64.0f, &dragX, &dragY);
    seenMouse.push_back(std::to_string(dragX).substr(0, 5) + "," + std::to_string(dragY).substr(0, 5));
  });
  EXPECT_EQ(seenMouse, GetParam().centres);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(
        DragCase{"PressThenMoveInOneFrame",
                 {{MouseButton(SDL_MOUSEBUTTONDOWN, 200, 100), MouseMotion(136, 164)},
                  {MouseMotion(72, 100), MouseButton(SDL_MOUSEBUTTONUP, 72, 100)}},
                 {"51.00,49.00", "52.00,50.00", "52.00,50.00"}},
        DragCase{"MoveThenPressInOneFrame",
                 {{MouseMotion(136, 164), MouseButton(SDL_MOUSEBUTTONDOWN, 200, 100)},
                  {MouseMotion(72, 100), MouseButton(SDL_MOUSEBUTTONUP, 72, 100)}},
                 {"50.00,50.00", "52.00,50.00", "52.00,50.00"}},
        DragCase{"ReleaseAndPressAgainInOneFrame",
                 {{MouseButton(SDL_MOUSEBUTTONDOWN, 200, 100)},
                  {MouseButton(SDL_MOUSEBUTTONUP, 200, 100), MouseMotion(10, 10),
                   MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), MouseMotion(-54, 10)}},
                 {"50.00,50.00", "51.00,50.00", "51.00,50.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowEventsTest, DrawingAreaFollowsTheWindowsSizeFromTheNextFrame) {
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 500;
  resized.window.data2 = 260;
  seenMouse.clear();
  RunFrames({{}, {resized}}, [] {
    seenMouse.push_back(std::to_string(scriptedEngine->System_GetState(HGE_SCREENWIDTH)) + "x" +
                        std::to_string(scriptedEngine->System_GetState(HGE_SCREENHEIGHT)));
  });
  EXPECT_EQ(seenMouse, (std::vector<std::string>{"320x240", "500x260", "500x260"}));
}

// A window's drawing area is raised to 320 x 240, in a window and full screen alike.
TEST_F(SdlEngineTest, ATinyWindowIsRaisedTo320By240) {
  ScopedEnvironment environment{
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
  for (bool windowed : {true, false}) {
    hge->System_SetState(HGE_SCREENWIDTH, 2);
    hge->System_SetState(HGE_SCREENHEIGHT, 300);
    hge->System_SetState(HGE_WINDOWED, windowed);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    EXPECT_EQ(hge->System_GetState(HGE_SCREENWIDTH), 320);
    EXPECT_EQ(hge->System_GetState(HGE_SCREENHEIGHT), 300);
    hge->System_Shutdown();
  }
}

}  // namespace
}  // namespace delvora
