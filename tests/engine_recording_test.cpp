// engine_recording_test.cpp -- the recording engine: references, scripted frames, records, INI, files
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files.h"
#include "recording_engine.h"

namespace delvora {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A directory of its own under the test's temporary one, removed with the object.
struct TempDirectory {
  // The path member is initialised before this body runs, although it is declared below it, so the
  // directory name is ready here.
  TempDirectory() { fs::create_directories(path); }
  // remove_all deletes a symlink itself and does not follow it, so links to devices placed here by
  // the tests are removed without touching their targets.
  ~TempDirectory() { fs::remove_all(path); }
  // The process id keeps test processes running side by side apart. Two objects alive in one
  // process would share the directory, and the first destroyed would remove it for both.
  const fs::path path = fs::path(::testing::TempDir()) / ("engine_recording_" + std::to_string(::getpid()));
};

// The frame and render callbacks take no arguments, so the tests reach their engine through this.
RecordingEngine* engineUnderTest = nullptr;
// Lines noted by the callbacks. It outlives each test in the process, so a test that uses it must
// clear it first.
std::vector<std::string> seen;

// References are counted per successful create: the refused version returns null and adds nothing,
// so two good calls give a count of 2.
TEST(RecordingEngineTest, EveryCreateYieldsTheSameEngineAndTheLastReleaseDestroysIt) {
  EXPECT_EQ(hgeCreate(HGE_VERSION - 1), nullptr);
  HGE* first = hgeCreate(HGE_VERSION);
  HGE* second = hgeCreate(HGE_VERSION);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(RecordingEngine::References(), 2);
  // Both pointers name one object, so this only lowers the count from 2 to 1 and the engine stays
  // reachable through second.
  first->Release();
  EXPECT_EQ(RecordingEngine::Current(), second);
  second->Release();
  EXPECT_EQ(RecordingEngine::References(), 0);
  EXPECT_EQ(RecordingEngine::Current(), nullptr);
}

// The ref clears the engine in place rather than allocating another, so a leaked pointer keeps its
// address while the title goes back to its default and the events are emptied. This keeps one
// test's leftovers out of the next.
TEST(RecordingEngineTest, ARefStartsFromANewEngineEvenWhenAReferenceWasLeaked) {
  HGE* leaked = hgeCreate(HGE_VERSION);
  leaked->System_SetState(HGE_TITLE, "left over");
  {
    RecordingEngineRef engine;
    EXPECT_EQ(engine.get(), leaked);
    EXPECT_STREQ(engine->System_GetState(HGE_TITLE), "HGE");
    EXPECT_TRUE(engine->Events().empty());
  }
  // The leaked reference is still owed after the block ends, so the ref must not destroy the
  // engine on its way out. This release is the last one.
  leaked->Release();
  EXPECT_EQ(RecordingEngine::Current(), nullptr);
}

TEST(RecordingEngineTest, StatesAreKeptAndRecordedInOrder) {
  RecordingEngineRef engine;
  EXPECT_EQ(engine->System_GetState(HGE_SCREENWIDTH), 800);
  EXPECT_EQ(engine->System_GetState(HGE_SCREENHEIGHT), 600);
  EXPECT_TRUE(engine->System_GetState(HGE_WINDOWED));
  EXPECT_EQ(engine->System_GetState(HGE_FRAMEFUNC), nullptr);

  engine->System_SetState(HGE_LOGFILE, "game.log");
  // A function state is recorded as "set", since a pointer has no text that a test could compare
  // from run to run.
  engine->System_SetState(HGE_FRAMEFUNC, [] { return true; });
  engine->System_SetState(HGE_SCREENWIDTH, 1024);
  engine->System_SetState(HGE_WINDOWED, false);
  // A null string is kept as an empty one, so reading the state back gives a pointer that can be
  // compared as text.
  engine->System_SetState(HGE_TITLE, nullptr);
  EXPECT_THAT(engine->States(), ElementsAre(RecordedState{"HGE_LOGFILE", "game.log"},
                                            RecordedState{"HGE_FRAMEFUNC", "set"},
                                            RecordedState{"HGE_SCREENWIDTH", "1024"},
                                            RecordedState{"HGE_WINDOWED", "false"},
                                            RecordedState{"HGE_TITLE", ""}));
  EXPECT_STREQ(engine->System_GetState(HGE_LOGFILE), "game.log");
  EXPECT_EQ(engine->System_GetState(HGE_SCREENWIDTH), 1024);
  EXPECT_FALSE(engine->System_GetState(HGE_WINDOWED));
  EXPECT_NE(engine->System_GetState(HGE_FRAMEFUNC), nullptr);
  EXPECT_STREQ(engine->System_GetState(HGE_TITLE), "");
}

// The window's place is the system's until set; a scripted frame moves the window as the user would.
TEST(RecordingEngineTest, TheWindowPlaceIsSetOrMovedByAFrame) {
  RecordingEngineRef engine;
  EXPECT_EQ(engine->System_GetState(HGE_WINDOWX), HGE_WINDOWPOS_SYSTEM);
  EXPECT_EQ(engine->System_GetState(HGE_WINDOWY), HGE_WINDOWPOS_SYSTEM);
  engine->System_SetState(HGE_WINDOWX, -40);
  engine->System_SetState(HGE_WINDOWY, 25);
  EXPECT_THAT(engine->States(), ElementsAre(RecordedState{"HGE_WINDOWX", "-40"}, RecordedState{"HGE_WINDOWY", "25"}));
  // Only windowX is named in this frame state. The vertical place is left out, and the 25 set
  // earlier survives.
  engine->SetFrameState({.keys = {}, .windowX = 300});
  EXPECT_EQ(engine->System_GetState(HGE_WINDOWX), 300);
  EXPECT_EQ(engine->System_GetState(HGE_WINDOWY), 25);
}

TEST(RecordingEngineTest, InitiateCanBeToldToFail) {
  RecordingEngineRef engine;
  engine->FailInitiate("no display");
  EXPECT_FALSE(engine->System_Initiate());
  EXPECT_STREQ(engine->System_GetErrorMessage(), "no display");
  EXPECT_FALSE(engine->Initiated());
  // With a frame callback in place, the missing callback can't be why System_Start fails; only the
  // failed initiation is left.
  engine->System_SetState(HGE_FRAMEFUNC, [] { return true; });
  EXPECT_FALSE(engine->System_Start());
  EXPECT_EQ(engine->FramesRun(), 0);
}

// Each scripted frame supplies the keys, delta and frame rate that the callbacks read back. The
// loop calls the frame callback, then the render callback, and ends as soon as the frame callback
// returns true.
TEST(RecordingEngineTest, StartRunsScriptedFramesUntilTheFrameCallbackReturnsTrue) {
  RecordingEngineRef engine;
  engineUnderTest = engine.get();
  seen.clear();
  // The third frame gives only its key, so its delta and frame rate come from the defaults, which
  // show up below as 0.016667 and 60.
  engine->ScriptFrames({{.keys = {HGEK_LEFT}, .delta = 0.25f, .fps = 30},
                        {.keys = {HGEK_CTRL, HGEK_UP}, .delta = 0.5f, .fps = 31},
                        {.keys = {HGEK_ESCAPE}}});
  engine->System_SetState(HGE_FRAMEFUNC, [] {
    auto* e = engineUnderTest;
    std::string keys;
    // Keys are listed by rising code, whatever their order in the script, so Ctrl and Up come out
    // as "17 38".
    for (int key = 0; key < 256; ++key) {
      if (e->Input_GetKeyState(key)) keys += std::to_string(key) + " ";
    }
    seen.push_back(keys + std::to_string(e->Timer_GetDelta()) + " " + std::to_string(e->Timer_GetFPS()));
    // Escape is held only in the third scripted frame, so this returns false twice and then true.
    return e->Input_GetKeyState(HGEK_ESCAPE);
  });
  engine->System_SetState(HGE_RENDERFUNC, [] {
    seen.push_back("render");
    return false;
  });
  ASSERT_TRUE(engine->System_Initiate());
  EXPECT_TRUE(engine->System_Start());
  // There are five entries for three frames: the last frame callback returns true, so no render
  // follows it. std::to_string prints a float with six decimals, hence 0.250000.
  EXPECT_THAT(seen, ElementsAre("37 0.250000 30", "render", "17 38 0.500000 31", "render", "27 0.016667 60"));
  // The frame that ended the loop counts too, although it was not rendered.
  EXPECT_EQ(engine->FramesRun(), 3);
  EXPECT_FALSE(engine->BudgetSpent());
  // Codes just outside 0 to 255 read as not held instead of reaching past the key table.
  EXPECT_FALSE(engine->Input_GetKeyState(-1));
  EXPECT_FALSE(engine->Input_GetKeyState(256));
}

// The frame callback here never returns true, so the budget is what ends the loop. Without it
// System_Start would not return.
TEST(RecordingEngineTest, StartStopsWhenTheBudgetIsSpentAndFramesPastTheScriptHoldNoKeys) {
  RecordingEngineRef engine;
  engineUnderTest = engine.get();
  seen.clear();
  engine->ScriptFrames({{.keys = {HGEK_A}}});
  // This frame is used once the script runs out. It does not fill gaps in scripted frames: the
  // first one still reports 60 frames per second, not 8.
  engine->SetDefaultFrame({.keys = {}, .delta = 0.125f, .fps = 8});
  engine->SetFrameBudget(3);
  engine->System_SetState(HGE_FRAMEFUNC, [] {
    seen.push_back(std::to_string(engineUnderTest->Input_GetKeyState(HGEK_A)) + " " +
                   std::to_string(engineUnderTest->Timer_GetFPS()));
    return false;
  });
  ASSERT_TRUE(engine->System_Initiate());
  // Spending the budget still counts as a successful start; BudgetSpent is what tells it from a
  // loop ended by the callback.
  EXPECT_TRUE(engine->System_Start());
  EXPECT_THAT(seen, ElementsAre("1 60", "0 8", "0 8"));
  EXPECT_TRUE(engine->BudgetSpent());
}

TEST(RecordingEngineTest, StartWithoutAFrameCallbackFails) {
  RecordingEngineRef engine;
  // Initiation succeeds first, so the failure below comes from the missing callback alone.
  ASSERT_TRUE(engine->System_Initiate());
  EXPECT_FALSE(engine->System_Start());
  EXPECT_STRNE(engine->System_GetErrorMessage(), "");
}

// One quad object is changed and sent three times. Had the engine kept the pointer, all three
// records would show the last values, x = 128 and a colour ending in 2.
TEST(RecordingEngineTest, QuadsAreRecordedAsTheyWereAtTheCall) {
  RecordingEngineRef engine;
  hgeQuad quad;
  quad.tex = 7;
  engine->Gfx_BeginScene();
  for (int i = 0; i < 3; ++i) {
    quad.v[0].x = static_cast<float>(i * 64);
    quad.v[2].col = 0xFF000000u + static_cast<std::uint32_t>(i);
    engine->Gfx_RenderQuad(&quad);
  }
  engine->Gfx_EndScene();
  const auto& quads = engine->Quads();
  ASSERT_EQ(quads.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(quads[i].quad.v[0].x, static_cast<float>(i * 64));
    EXPECT_EQ(quads[i].quad.v[2].col, 0xFF000000u + static_cast<std::uint32_t>(i));
    EXPECT_EQ(quads[i].quad.tex, 7u);
    EXPECT_EQ(quads[i].quad.blend, BLEND_DEFAULT);
    // A frame number of -1 marks a quad drawn outside the frame loop, as System_Start was not
    // called.
    EXPECT_EQ(quads[i].frame, -1);
    // eventIndex is the number of events recorded before the quad. Quads add no event of their
    // own, so all three have index 1 and point just past BeginScene at index 0.
    EXPECT_EQ(engine->Events()[quads[i].eventIndex - 1], "BeginScene");
  }
  // Turning recording off stops new records but keeps the three already made.
  engine->SetRecordQuads(false);
  engine->Gfx_RenderQuad(&quad);
  EXPECT_EQ(engine->Quads().size(), 3u);
}

// File names match whichever slash they use, both when registered and when loaded. The header
// string needs its explicit length of 24 because it holds zero bytes, at which a plain C string
// would end.
TEST(RecordingEngineTest, TexturesLoadFromGivenSizesAndPngHeadersAfterInitiate) {
  // The first 24 bytes of a 3 x 2 PNG: signature, IHDR length and type, width, height.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02", 24);
  RecordingEngineRef engine;
  // A texture can be registered by size alone, with no image bytes behind it.
  engine->AddTexture("data/tiles.png", 256, 384);
  engine->SetFile("data\\small.png", png);
  engine->SetFile("data/notes.txt", "not an image");
  EXPECT_EQ(engine->Texture_Load("data\\tiles.png"), 0u);  // before System_Initiate
  ASSERT_TRUE(engine->System_Initiate());

  HTEXTURE tiles = engine->Texture_Load("data\\tiles.png");
  HTEXTURE small = engine->Texture_Load("data/small.png");
  // With a size given, the first argument is the image bytes themselves and not a file name.
  HTEXTURE memory = engine->Texture_Load(png.data(), static_cast<std::uint32_t>(png.size()));
  // The file exists but has no PNG header, so the load fails with 0, just like a missing file.
  EXPECT_EQ(engine->Texture_Load("data/notes.txt"), 0u);
  EXPECT_EQ(engine->Texture_Load("data/missing.png"), 0u);
  ASSERT_NE(tiles, 0u);
  EXPECT_EQ(engine->Texture_GetWidth(tiles), 256);
  EXPECT_EQ(engine->Texture_GetHeight(tiles), 384);
  EXPECT_EQ(engine->Texture_GetWidth(small), 3);
  EXPECT_EQ(engine->Texture_GetHeight(memory), 2);
  EXPECT_EQ(engine->Texture_GetWidth(0), 0);
  // Only the three successful loads count; the failed ones leave no texture behind.
  EXPECT_EQ(engine->LiveTextures(), 3u);
  engine->Texture_Free(small);
  EXPECT_EQ(engine->LiveTextures(), 2u);
  // A freed handle reads as width 0, the same as handle 0.
  EXPECT_EQ(engine->Texture_GetWidth(small), 0);
  // Index 0 is the load refused before initiation and index 1 is Initiate, so failed calls are
  // recorded too. The name keeps the slashes the caller used.
  EXPECT_EQ(engine->Events()[2], "Texture_Load data\\tiles.png");
}

TEST(RecordingEngineTest, ResourcesLoadWholeFilesAndMissingOnesGiveNull) {
  RecordingEngineRef engine;
  // The 14 bytes are 9 for the tag, 2 for the line end, a zero, an x and the literal's own closing
  // zero. A length found by searching for a zero would stop at 11.
  engine->SetFile("data\\font1.fnt", std::string("[HGEFONT]\r\n\0x", 14));
  engine->SetFile("empty", "");
  std::uint32_t size = 99;
  void* font = engine->Resource_Load("data/font1.fnt", &size);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(std::string(static_cast<char*>(font), size), std::string("[HGEFONT]\r\n\0x", 14));
  // An empty file gives a real pointer and size 0, which keeps it distinct from a missing file. It
  // has to be freed like any other resource.
  void* empty = engine->Resource_Load("empty", &size);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(size, 0u);
  // The marker value shows that a failed load leaves the caller's size untouched.
  size = 99;
  EXPECT_EQ(engine->Resource_Load("missing.fnt", &size), nullptr);
  EXPECT_EQ(engine->Resource_Load("missing.fnt"), nullptr);
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(engine->LiveResources(), 2u);
  engine->Resource_Free(font);
  engine->Resource_Free(empty);
  // Freeing null is accepted and does not disturb the count of live resources.
  engine->Resource_Free(nullptr);
  EXPECT_EQ(engine->LiveResources(), 0u);
}

TEST(RecordingEngineTest, FileOpenReadsInBlocksAndKeepsTheBytesItWasOpenedWith) {
  RecordingEngineRef engine;
  engine->SetFile("data\\g.grid", "abcdef");
  std::unique_ptr<hgeFile> file = engine->File_Open("data/g.grid");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 6u);
  char block[4];
  ASSERT_EQ(file->Read(block, 4), 4u);
  EXPECT_EQ(std::string(block, 4), "abcd");
  // The file is replaced halfway through reading. The next read must still give "ef" from the old
  // bytes, not anything from "xyz".
  engine->SetFile("data\\g.grid", "xyz");
  ASSERT_EQ(file->Read(block, 4), 2u);
  EXPECT_EQ(std::string(block, 2), "ef");
  // A read of 0 bytes with Failed still false means the end of the file, not an error.
  EXPECT_EQ(file->Read(block, 4), 0u);
  EXPECT_FALSE(file->Failed());
  EXPECT_EQ(engine->File_Open("data\\missing.grid"), nullptr);
}

// Whole-file reads stop at 16 MiB and at anything but a regular file: such a file counts as missing,
// and the log says why. File_Open reads any size, but never a device or a pipe (nor waits on one).
TEST(RecordingEngineTest, OversizedAndIrregularFilesAreMissingForWholeReadsWithALogLine) {
  RecordingEngineRef engine;
  TempDirectory temp;
  // /dev/zero never ends, so reading it whole would not finish. The check has to look through the
  // link at what it points to.
  fs::create_symlink("/dev/zero", temp.path / "zero.cfg");
  // Opening a pipe for reading normally blocks until a writer appears, and this one has none, so a
  // wrong order of checks would hang the test.
  ASSERT_EQ(::mkfifo((temp.path / "pipe.cfg").c_str(), 0600), 0);
  // The limit is inclusive: exactly kMaxWholeFile bytes still load, and one byte more is refused.
  engine->SetFile("limit", std::string(kMaxWholeFile, 'x'));
  engine->SetFile("over", std::string(kMaxWholeFile + 1, 'x'));

  std::uint32_t size = 0;
  void* limit = engine->Resource_Load("limit", &size);
  EXPECT_NE(limit, nullptr);
  EXPECT_EQ(size, kMaxWholeFile);
  engine->Resource_Free(limit);
  EXPECT_THAT(engine->LogLines(), IsEmpty());
  const std::string refused[][2] = {
      {"over", "it is larger than 16 MiB"},
      {(temp.path / "zero.cfg").string(), "it is not a regular file"},
      {(temp.path / "pipe.cfg").string(), "it is not a regular file"},
      {temp.path.string(), "it is not a regular file"},
  };
  for (const auto& [name, why] : refused) {
    // Clearing the records first means the log holds just the line for this name.
    engine->ClearRecords();
    EXPECT_EQ(engine->Resource_Load(name.c_str()), nullptr) << name;
    EXPECT_THAT(engine->LogLines(), ElementsAre("Cannot read " + name + ": " + why));
    // The oversized file is left out because File_Open does accept it, as checked after the loop.
    if (name != "over") {
      EXPECT_EQ(engine->File_Open(name.c_str()), nullptr) << name;
    }
  }
  std::unique_ptr<hgeFile> over = engine->File_Open("over");
  ASSERT_NE(over, nullptr);
  // The buffer is one byte larger than the file, so the count returned shows where the file ended
  // and not where the buffer did.
  std::vector<char> all(kMaxWholeFile + 2);
  EXPECT_EQ(over->Read(all.data(), all.size()), kMaxWholeFile + 1);
  EXPECT_EQ(engine->LiveResources(), 0u);
}

TEST(RecordingEngineTest, LogLinesAreFormattedAndRecordedBeforeAndAfterInitiate) {
  RecordingEngineRef engine;
  // This line is logged before a log file is named and before initiation, and must still be
  // recorded.
  engine->System_Log("Font %s has incorrect format.", "data\\font1.fnt");
  engine->System_SetState(HGE_LOGFILE, "game.log");
  engine->System_Initiate();
  engine->System_Log("EXCEPTION: %s (%d)", "Cannot load map texture", 2);
  EXPECT_THAT(engine->LogLines(), ElementsAre("Font data\\font1.fnt has incorrect format.",
                                              "EXCEPTION: Cannot load map texture (2)"));
}

TEST(RecordingEngineTest, EventsListTheCallsInOrder) {
  RecordingEngineRef engine;
  // The frame callback below returns false, so a budget of 1 limits the run to one frame.
  engine->SetFrameBudget(1);
  // This second reference is the one released at the end; the ref above keeps the engine alive so
  // its events can be read afterwards.
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_INIFILE, "game.cfg");
  hge->Ini_GetInt("system", "ScreenWidth", 800);
  hge->System_SetState(HGE_FRAMEFUNC, [] { return false; });
  hge->System_SetState(HGE_RENDERFUNC, [] {
    RecordingEngine::Current()->Gfx_BeginScene();
    RecordingEngine::Current()->Gfx_EndScene();
    return false;
  });
  hge->System_Initiate();
  hge->System_Start();
  hge->System_Shutdown();
  hge->Release();
  EXPECT_THAT(engine->Events(),
              ElementsAre("hgeCreate", "SetState HGE_INIFILE game.cfg", "Ini_GetInt system ScreenWidth",
                          "SetState HGE_FRAMEFUNC set", "SetState HGE_RENDERFUNC set", "Initiate", "Start",
                          "FrameFunc", "RenderFunc", "BeginScene", "EndScene", "Shutdown", "Release"));
}

// INI reading, shared with the SDL2 backend.
struct IniCase {
  // Used as the generated test's name, so it must be unique among the cases and made of letters
  // and digits.
  const char* name;
  const char* text;  // null: no INI file at all
  const char* section;
  const char* key;
  int intValue;  // Ini_GetInt with the default -1
  const char* stringValue;  // Ini_GetString with the default "def"
};

// The parameterised cases run under the name Cases/IniTest, so they do not clash with the plain
// IniTest tests further down.
class IniTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniTest, ReadsValueOrDefault) {
  const IniCase& c = GetParam();
  RecordingEngineRef engine;
  // Null text registers no file, while empty text registers an empty one. The INI name is set in
  // both cases, so a missing file is looked up too.
  if (c.text) engine->SetFile("game.cfg", c.text);
  engine->System_SetState(HGE_INIFILE, "game.cfg");
  EXPECT_EQ(engine->Ini_GetInt(c.section, c.key, -1), c.intValue);
  EXPECT_STREQ(engine->Ini_GetString(c.section, c.key, "def"), c.stringValue);
}

// Most cases share this text, which mixes plain line ends with CR LF ones in the data section.
// Adding a line must not change the first match of an existing key.
const char kConfig[] =
    "; Delvora configuration\n"
    "# another comment\n"
    "[system]\n"
    "ScreenWidth=1024\n"
    "  ScreenHeight   =   768   \n"
    "WindowMode = 0 ; full screen\n"
    "Negative=-12\n"
    "Plus=+5\n"
    "Word=wide\n"
    "Trailing=12px\n"
    "Float=1.5\n"
    "Huge=99999999999\n"
    "Empty=\n"
    "Twice=1\n"
    "Twice=2\n"
    "[data]\r\n"
    "MapTexture = tiles.png\r\n"
    "\tMapGrid=demo.grid\r\n"
    "Path=data\\maps\\a b.grid\r\n"
    "[controls]\n"
    "GameQuit=0x1B\n";

// Ini_GetInt needs the whole value to be a decimal number that fits an int, so 12px, 1.5 and 0x1B
// all give -1, while Ini_GetString returns the trimmed text as written: +5 reads as 5 or as "+5".
// An empty value is present, so the string default is not used. Names match in any case, the first
// duplicate wins, and keys above all headers belong to the section with the empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTest,
    ::testing::Values(
        IniCase{"Plain", kConfig, "system", "ScreenWidth", 1024, "1024"},
        IniCase{"SpacesAroundKeyAndValue", kConfig, "system", "ScreenHeight", 768, "768"},
        IniCase{"InlineComment", kConfig, "system", "WindowMode", 0, "0"},
        IniCase{"Negative", kConfig, "system", "Negative", -12, "-12"},
        IniCase{"PlusSign", kConfig, "system", "Plus", 5, "+5"},
        IniCase{"NotANumber", kConfig, "system", "Word", -1, "wide"},
        IniCase{"NumberThenText", kConfig, "system", "Trailing", -1, "12px"},
        IniCase{"Fraction", kConfig, "system", "Float", -1, "1.5"},
        IniCase{"TooBigForAnInt", kConfig, "system", "Huge", -1, "99999999999"},
        IniCase{"EmptyValue", kConfig, "system", "Empty", -1, ""},
        IniCase{"FirstOfTwo", kConfig, "system", "Twice", 1, "1"},
        IniCase{"CrLfLines", kConfig, "data", "MapTexture", -1, "tiles.png"},
        IniCase{"IndentedKeyIsAKey", kConfig, "data", "MapGrid", -1, "demo.grid"},
        IniCase{"BackslashesAndSpacesInValue", kConfig, "data", "Path", -1, "data\\maps\\a b.grid"},
        IniCase{"CaseOfSectionAndKey", kConfig, "SYSTEM", "screenwidth", 1024, "1024"},
        IniCase{"HexIsNotADecimalNumber", kConfig, "controls", "GameQuit", -1, "0x1B"},
        IniCase{"MissingKey", kConfig, "system", "Depth", -1, "def"},
        IniCase{"KeyInAnotherSection", kConfig, "data", "ScreenWidth", -1, "def"},
        IniCase{"MissingSection", kConfig, "sound", "Volume", -1, "def"},
        IniCase{"CommentedOut", kConfig, "Delvora configuration", "", -1, "def"},
        IniCase{"EmptyFile", "", "system", "ScreenWidth", -1, "def"},
        IniCase{"MissingFile", nullptr, "system", "ScreenWidth", -1, "def"},
        IniCase{"KeyBeforeAnySection", "Top=3\n[system]\n", "", "Top", 3, "3"},
        IniCase{"GarbageLinesAreSkipped", "[system\nno equals\n[system]\nA=4\n", "system", "A", 4, "4"}),
    [](const ::testing::TestParamInfo<IniCase>& info) { return info.param.name; });

TEST(IniTest, OverlongLinesAreSkippedWholeRatherThanCut) {
  RecordingEngineRef engine;
  const std::string longest = "Longest=" + std::string(190, 'a');  // 198 characters: still read
  const std::string tooLong = "MapTexture=" + std::string(188, 'b') + "Width=5";  // cut at 199
  // The long line is 11 + 188 + 7 = 206 characters. Splitting it after 199 would leave exactly
  // "Width=5", which would pass for a key. The line after it shows that reading resumes at the
  // next line end.
  engine->SetFile("game.cfg", "[data]\n" + longest + "\n" + tooLong + "\nMapGrid=demo.grid\n");
  engine->System_SetState(HGE_INIFILE, "game.cfg");
  EXPECT_EQ(engine->Ini_GetString("data", "Longest", ""), std::string(190, 'a'));
  EXPECT_STREQ(engine->Ini_GetString("data", "MapTexture", "absent"), "absent");
  EXPECT_EQ(engine->Ini_GetInt("data", "Width", -1), -1);  // no tail of the long line read as a key
  EXPECT_STREQ(engine->Ini_GetString("data", "MapGrid", ""), "demo.grid");
}

// The file is read once, at the first lookup, and again only once HGE_INIFILE is set anew; a refused
// file reads as absent, logged once.
TEST(IniTest, FileIsReadOnceUntilItIsSetAgain) {
  RecordingEngineRef engine;
  TempDirectory temp;
  const fs::path cfg = temp.path / "game.cfg";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // engine reads it.
  std::ofstream(cfg) << "[system]\nScreenWidth=1024\n";
  engine->System_SetState(HGE_INIFILE, cfg.c_str());
  EXPECT_EQ(engine->Ini_GetInt("system", "ScreenWidth", 800), 1024);
  std::ofstream(cfg) << "[system]\nScreenWidth=640\n";
  EXPECT_EQ(engine->Ini_GetInt("system", "ScreenWidth", 800), 1024);
  // Setting the same path again is enough to drop the values already read, and the next lookup
  // gives 640.
  engine->System_SetState(HGE_INIFILE, cfg.c_str());
  EXPECT_EQ(engine->Ini_GetInt("system", "ScreenWidth", 800), 640);

  fs::create_symlink("/dev/zero", temp.path / "zero.cfg");
  engine->System_SetState(HGE_INIFILE, (temp.path / "zero.cfg").c_str());
  EXPECT_EQ(engine->Ini_GetInt("system", "ScreenWidth", 800), 800);
  // A second lookup on the refused file must not try it again, which is why the log below holds
  // one line and not two.
  EXPECT_STREQ(engine->Ini_GetString("data", "MapGrid", "none"), "none");
  EXPECT_THAT(engine->LogLines(), ElementsAre("Cannot read " + (temp.path / "zero.cfg").string() +
                                              ": it is not a regular file"));
}

TEST(IniTest, NoIniFileSetGivesDefaultsAndStringsAreCopies) {
  RecordingEngineRef engine;
  // The file exists but HGE_INIFILE is not set yet, so the lookups below must not find it by
  // themselves.
  engine->SetFile("game.cfg", kConfig);
  EXPECT_EQ(engine->Ini_GetInt("system", "ScreenWidth", 800), 800);
  EXPECT_STREQ(engine->Ini_GetString("system", "ScreenWidth", "x"), "x");
  engine->System_SetState(HGE_INIFILE, "game.cfg");
  std::string defVal = "fallback";
  const char* result = engine->Ini_GetString("system", "Missing", defVal.c_str());
  // The new text has the same 8 characters as "fallback", so it overwrites the same buffer. A
  // result pointing into the caller's string would now read "changed!".
  defVal.assign("changed!");
  EXPECT_STREQ(result, "fallback");
}

}  // namespace
}  // namespace delvora
