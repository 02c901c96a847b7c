// config_test.cpp -- reading game.cfg: screen states, control bindings and how a binding is matched
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "game_fixture.h"

namespace {

// Drives GCore's reading of game.cfg through a fake engine that holds the file's text and records
// the calls made to it. Load writes a file, makes a fresh core, drops the engine's earlier records
// and then reads the configuration, so what the tests find in the records stems from that read.
// The tests then look at the screen states sent to the engine, the log lines and the map of
// bindings. Two parameterized fixtures build on this: one gives MoveFast many texts and checks the
// number that comes out, the other holds down keys and asks whether a given number counts as
// active.
class ConfigTest : public GameTest {
 protected:
  // Reads game.cfg with the map settings present and the given extra lines.
  void Load(const std::string& extra) {
    // The extra text follows the [data] section, so it has to open a section of its own; a bare
    // setting would be read as one of [data].
    engine->SetFile("game.cfg", "[data]\nMapTexture=t.png\nMapGrid=g.grid\n" + extra);
    core = std::make_unique<GCore>();
    // Must stand between making the core and reading the file: whatever the constructor did with
    // the engine would otherwise mix with the events and log lines the tests compare in full.
    engine->ClearRecords();
    GCoreTestAccess::LoadConfig(*core);
  }
  // The lookup throws for a control that has no entry, so a missing binding fails the test instead
  // of passing for 0.
  std::int32_t Binding(GCore::GControl control) { return GCoreTestAccess::Controls(*core).at(control); }
  // Gives the first recorded value of that name; "unset" tells a state that was not sent from one
  // sent with an empty value.
  std::string State(const std::string& name) {
    for (const auto& state : engine->States()) {
      if (state.name == name) return state.value;
    }
    return "unset";
  }

  // Empty until Load or the test itself makes a core. Being a member of the derived class, it is
  // destroyed before the members of GameTest.
  std::unique_ptr<GCore> core;
};

TEST_F(ConfigTest, DefaultsWhenOnlyTheMapIsNamed) {
  Load("");
  EXPECT_EQ(core->mapTexture, "t.png");
  EXPECT_EQ(core->mapGrid, "g.grid");
  EXPECT_EQ(State("HGE_SCREENWIDTH"), "800");
  EXPECT_EQ(State("HGE_SCREENHEIGHT"), "600");
  EXPECT_EQ(State("HGE_WINDOWED"), "true");
  // Compared as a whole map below, so a control too many or too few fails as surely as a wrong
  // number.
  const std::map<GCore::GControl, std::int32_t> defaults = {
      {GCore::GameQuit, 27}, {GCore::MoveLeft, 37}, {GCore::MoveRight, 39},
      {GCore::MoveUp, 38},   {GCore::MoveDown, 40}, {GCore::MoveFast, 17},
      {GCore::ScreenUp, 0x21}, {GCore::ScreenDown, 0x22},
      {GCore::ScreenLeft, 0x10210024},   // Home, or Shift+PageUp
      {GCore::ScreenRight, 0x10220023},  // End, or Shift+PageDown
      {GCore::Explore, 13},              // Enter
      {GCore::Mute, 'M'}};
  EXPECT_EQ(GCoreTestAccess::Controls(*core), defaults);
}

// The game.cfg the game ships with spells out the defaults by name.
TEST_F(ConfigTest, ShippedConfigGivesTheDefaults) {
  // Fetches the built-in bindings first; the shipped file then replaces the short one, and the
  // same core reads it.
  Load("");
  const auto defaults = GCoreTestAccess::Controls(*core);
  std::ifstream in(SHIPPED_CONFIG);
  engine->SetFile("game.cfg", std::string(std::istreambuf_iterator<char>(in), {}));
  GCoreTestAccess::LoadConfig(*core);
  EXPECT_EQ(GCoreTestAccess::Controls(*core), defaults);
  EXPECT_EQ(State("HGE_SCREENWIDTH"), "800");
  // No record was cleared between the two reads, so neither may have logged a refused value.
  EXPECT_TRUE(engine->LogLines().empty());
}

// A NUL byte ends its line, not the file: the lines after it still count, and the log names the line.
TEST_F(ConfigTest, ANulByteEndsItsLineOnly) {
  using namespace std::string_literals;
  // The s suffix keeps the length of the literal; built from a plain character pointer, the text
  // would stop at the first NUL.
  engine->SetFile("game.cfg", "[system]\nScreenWidth=640\0garbage\nScreenHeight=480\n[data]\nMapTexture=t\0.png\n"
                              "MapGrid=g.grid\n"s);
  // Load is not used here: the lines it puts in front would shift the line numbers named in the
  // log.
  core = std::make_unique<GCore>();
  GCoreTestAccess::LoadConfig(*core);
  EXPECT_EQ(State("HGE_SCREENWIDTH"), "640");
  EXPECT_EQ(State("HGE_SCREENHEIGHT"), "480");
  EXPECT_EQ(core->mapTexture, "t");
  EXPECT_EQ(core->mapGrid, "g.grid");
  EXPECT_EQ(engine->LogLines(), (std::vector<std::string>{
                                    "game.cfg: line 2 holds a NUL byte; the rest of that line is ignored",
                                    "game.cfg: line 5 holds a NUL byte; the rest of that line is ignored"}));
}

TEST_F(ConfigTest, ScreenSettingsGoToTheEngineAsRead) {
  struct Case {
    const char* mode;
    const char* windowed;
  };
  // Zero alone among these modes gives a window state of false; 2 and -1 count as true just as 1
  // does. The height of -5 reaches the engine unchanged.
  for (const Case c : {Case{"0", "false"}, Case{"1", "true"}, Case{"2", "true"}, Case{"-1", "true"}}) {
    Load(std::string("[system]\nScreenWidth=1024\nScreenHeight=-5\nWindowMode=") + c.mode + "\n");
    EXPECT_EQ(State("HGE_SCREENWIDTH"), "1024");
    EXPECT_EQ(State("HGE_SCREENHEIGHT"), "-5");
    EXPECT_EQ(State("HGE_WINDOWED"), c.windowed) << "WindowMode=" << c.mode;
  }
}

TEST_F(ConfigTest, ReadsInOrderAndControlsOnlyAfterTheMapSettings) {
  Load("");
  std::vector<std::string> reads;
  for (const auto& event : engine->Events()) {
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for the prefix.
    if (event.rfind("Ini_", 0) == 0) reads.push_back(event);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{
                       "Ini_GetInt system ScreenWidth", "Ini_GetInt system ScreenHeight",
                       "Ini_GetInt system WindowMode", "Ini_GetString data MapTexture",
                       "Ini_GetString data MapGrid", "Ini_GetString controls GameQuit",
                       "Ini_GetString controls MoveLeft", "Ini_GetString controls MoveRight",
                       "Ini_GetString controls MoveUp", "Ini_GetString controls MoveDown",
                       "Ini_GetString controls MoveFast", "Ini_GetString controls ScreenUp",
                       "Ini_GetString controls ScreenDown", "Ini_GetString controls ScreenLeft",
                       "Ini_GetString controls ScreenRight", "Ini_GetString controls Explore",
                       "Ini_GetString controls Mute", "Ini_GetInt sound Volume"}));
}

// A value of MoveFast, whose default is 17: a number scanned like "%i", or key names. A value that is
// neither keeps the default and is named in the log.
struct ValueCase {
  const char* value;
  std::int32_t binding;
  // True when the text is refused. An empty value also keeps 17 but is not logged, so the binding
  // by itself can't tell the two cases apart.
  bool logged = false;
};

class ControlValueTest : public ConfigTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ControlValueTest, GivesTheBindingOrKeepsTheDefault) {
  const ValueCase& c = GetParam();
  Load(std::string("[controls]\nMoveFast=") + c.value + "\n");
  EXPECT_EQ(Binding(GCore::MoveFast), c.binding) << "MoveFast=" << c.value;
  std::vector<std::string> expectedLog;
  if (c.logged) {
    // The value appears in the message just as written, also when it holds percent signs as in
    // "%s%n".
    expectedLog.push_back(std::string("game.cfg: [controls] MoveFast=") + c.value +
                          " is neither a number nor key names; the default binding stays");
  }
  // The whole log is compared, so an accepted value must leave it empty.
  EXPECT_EQ(engine->LogLines(), expectedLog) << "MoveFast=" << c.value;
}

// The scan stops at the first character that doesn't fit: "019" is octal and ends at the 9, giving
// 1, and "0x" gives 0. Large values keep their low 32 bits: 99999999999 less 23 times 4294967296
// is 1215752191. A sign without a digit right after it is refused.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ControlValueTest,
    ::testing::Values(ValueCase{"27", 27}, ValueCase{"0x1B", 27}, ValueCase{"0X1b", 27}, ValueCase{"033", 27},
                      ValueCase{"+27", 27}, ValueCase{"-1", -1}, ValueCase{"-0x10", -16},
                      ValueCase{"0xFFFFFFFF", -1}, ValueCase{"0xA0250000", static_cast<std::int32_t>(0xA0250000u)},
                      ValueCase{"4294967296", 0}, ValueCase{"4294967297", 1},
                      ValueCase{"99999999999", 1215752191}, ValueCase{"-4294967295", 1},
                      ValueCase{"0x1FFFFFFFF", -1}, ValueCase{"08", 0}, ValueCase{"019", 1},
                      ValueCase{"0x", 0}, ValueCase{"0xg", 0}, ValueCase{"12abc", 12}, ValueCase{"7 8", 7},
                      ValueCase{"", 17}, ValueCase{"-", 17, true}, ValueCase{"+x", 17, true},
                      ValueCase{"- 5", 17, true}, ValueCase{"x12", 17, true}));

// Names give the number they stand for; a value that starts as a number stays a number.
INSTANTIATE_TEST_SUITE_P(
    Names, ControlValueTest,
    ::testing::Values(ValueCase{"Alt", 18}, ValueCase{"ctrl", 17}, ValueCase{"Left", 0x25}, ValueCase{"lEFT", 0x25},
                      ValueCase{"Ctrl+Left", 0x1125}, ValueCase{"Left, A", 0x410025},
                      ValueCase{"Left, Ctrl+A", 0x11410025}, ValueCase{"Escape, Shift+Q", 0x1051001B},
                      ValueCase{"Shift+Q, Escape", 0x001B1051}, ValueCase{"q", 0x51}, ValueCase{"z", 0x5A},
                      ValueCase{"Shift+1", 0x1031}, ValueCase{"Left,9", 0x390025}, ValueCase{"1", 1},
                      ValueCase{"0, Left", 0}, ValueCase{"F1", 0x70}, ValueCase{"f12", 0x7B},
                      ValueCase{"Space", 0x20}, ValueCase{"Backspace", 0x08},
                      ValueCase{"Tab , shift + tab", 0x10090009},
                      ValueCase{"PageUp, PageDown", 0x220021}, ValueCase{"Home, End", 0x230024},
                      ValueCase{"Insert, Delete", 0x2E002D}, ValueCase{"Enter", 0x0D},
                      ValueCase{"Alt+F4, Up", 0x261273}));

// Text that is neither: the whole value is refused, not its readable part.
INSTANTIATE_TEST_SUITE_P(
    Neither, ControlValueTest,
    ::testing::Values(ValueCase{"Lfet", 17, true}, ValueCase{"Esc", 17, true}, ValueCase{"F13", 17, true},
                      ValueCase{"F0", 17, true}, ValueCase{"Left A", 17, true}, ValueCase{"Left,", 17, true},
                      ValueCase{", Left", 17, true}, ValueCase{"Left, A, B", 17, true},
                      ValueCase{"Shift+", 17, true}, ValueCase{"Ctrl+Alt+Delete", 17, true},
                      ValueCase{"Left+", 17, true}, ValueCase{"%s%n", 17, true}));

TEST_F(ConfigTest, AbsentControlKeepsItsDefault) {
  Load("[controls]\nGameQuit=0x51\n");
  EXPECT_EQ(Binding(GCore::GameQuit), 0x51);
  EXPECT_EQ(Binding(GCore::MoveLeft), 37);
}

// Whether a binding is active while exactly these keys are held.
struct ChordCase {
  const char* name;
  // Unsigned, since 0xA0250000 would not fit a signed 32-bit field in a braced initializer; the
  // test casts it to the type the bindings have.
  std::uint32_t binding;
  std::vector<int> held;
  bool active;
};

class ChordTest : public ConfigTest, public ::testing::WithParamInterface<ChordCase> {};

TEST_P(ChordTest, MatchesChordThenAlternative) {
  const ChordCase& c = GetParam();
  Load("");
  // Sets the complete list of held keys, so a key the case doesn't list counts as up.
  engine->SetFrameState({.keys = c.held});
  EXPECT_EQ(GCoreTestAccess::IsControlActive(*core, static_cast<std::int32_t>(c.binding)), c.active);
}

constexpr int kA = HGEK_A;
constexpr int kLeft = HGEK_LEFT;
constexpr int kCtrl = HGEK_CTRL;

// A binding packs two chords of 16 bits, the first in the low half. In a chord the low byte is the
// main key and the high byte a further key that must be down too, 0 for none. 0x11410025 thus is
// Left (0x25), or A (0x41) with Ctrl (0x11). A chord whose main key is 0 doesn't match, even with
// its further key held, as 0x11000025 shows.
INSTANTIATE_TEST_SUITE_P(
    Bindings, ChordTest,
    ::testing::Values(
        ChordCase{"Single", 0x25, {kLeft}, true}, ChordCase{"SingleNotHeld", 0x25, {kA}, false},
        ChordCase{"ChordBoth", 0x1125, {kLeft, kCtrl}, true}, ChordCase{"ChordMainOnly", 0x1125, {kLeft}, false},
        ChordCase{"ChordExtraOnly", 0x1125, {kCtrl}, false},
        ChordCase{"AlternativeFirst", 0x00410025, {kLeft}, true},
        ChordCase{"AlternativeSecond", 0x00410025, {kA}, true},
        ChordCase{"AlternativeNeither", 0x00410025, {kCtrl}, false},
        ChordCase{"AlternativeChordBoth", 0x11410025, {kA, kCtrl}, true},
        ChordCase{"AlternativeChordMainOnly", 0x11410025, {kA}, false},
        ChordCase{"AlternativeWithoutMainKey", 0x11000025, {kCtrl}, false},
        ChordCase{"ZeroNothingHeld", 0, {}, false}, ChordCase{"ZeroEverythingElseHeld", 0, {kLeft, kCtrl, kA, 255}, false},
        ChordCase{"AllBitsNeedKey255", 0xFFFFFFFF, {255}, true},
        ChordCase{"AllBitsOtherKeys", 0xFFFFFFFF, {kLeft, kCtrl}, false},
        ChordCase{"TopBitAlternative", 0xA0250000, {kLeft, 0xA0}, true},
        ChordCase{"TopBitAlternativeMainOnly", 0xA0250000, {kLeft}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
