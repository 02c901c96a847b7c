// sound_test.cpp -- the sounds of play: which one each event plays, the volume setting, Mute, no device
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "gdungeonobject.h"
#include "gobject.h"
#include "gsound.h"

using dungeon::ObjectKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Plays a short corridor dungeon on a scripted engine and checks which sounds the engine was asked
// to play. SoundTest builds the map and its objects and starts the game; Explore then enters play,
// and each Tap makes one move and returns the sounds it started. Moves build on each other, since
// position, keys held and opened doors carry over from tap to tap. SoundConfigTest puts off the
// start so that a test can first choose the configuration or make the device or a sound fail.
constexpr int kM = HGEK_A + ('M' - 'A');

// A corridor along row 2 of a 20 x 5 map: start (1, 2), key (2, 2), door (3, 2), treasure (4, 2),
// a second door (6, 2), exit (8, 2); the corridor ends at (9, 2).
class SoundTest : public RunningGameTest {
 protected:
  // Calls GameTest::SetUp rather than that of its direct base, because it makes its own grid and
  // core. The configuration and the device failure must be in place before the core starts, as the
  // sounds are loaded during the start.
  void SetUp() override {
    std::vector<int> cells(20 * 5, 0);
    // Row 2 begins at index 40. The two ends have codes of their own, and cells from x = 10 on
    // stay 0, which is rock.
    for (int x = 0; x < 10; ++x) cells[2 * 20 + x] = x == 0 ? 21 : x == 9 ? 20 : 1;
    grid = GridBytes(20, 5, cells);
    GameTest::SetUp();
    SetUpGame(grid, config);
    UseDecodingFont();
    if (noDevice) engine->FailSoundDevice("no audio here");
    core = std::make_unique<GCore>();
    StartCore(*core);
    GMap& map = *GCoreTestAccess::Map(*core);
    const std::pair<int, ObjectKind> objects[] = {{1, ObjectKind::Start}, {2, ObjectKind::Key},
                                                  {3, ObjectKind::Door},  {4, ObjectKind::Treasure},
                                                  {6, ObjectKind::Door},  {8, ObjectKind::Exit}};
    for (const auto& [x, kind] : objects) {
      auto* object = new GDungeonObject(static_cast<std::uint32_t>(x), 2, kind);
      RegisterObject(object);
      map.AddObject(static_cast<std::uint32_t>(x), 2, object);
    }
  }
  // The map was given bare pointers to the registered objects, so they are destroyed only after
  // the base has taken the game down.
  void TearDown() override {
    RunningGameTest::TearDown();
    DestroyAllObjects();
  }

  // A call without keys is also what releases a key held in the frame before.
  void Frame(std::vector<int> keys = {}) {
    engine->SetFrameState({.keys = std::move(keys), .delta = 1.0f / 64.0f});
    GCore::FrameFunc();
  }
  // A tap of one key and the frames of the slide after it; the names of the sounds it started.
  std::vector<std::string> Tap(int key) {
    const std::size_t before = engine->Sounds().size();
    Frame({key});
    // Ten frames of 1/64 second, about 0.16 seconds in all, let the slide finish, and the key is
    // up again before the next tap.
    for (int i = 0; i < 9; ++i) Frame();
    std::vector<std::string> names;
    for (std::size_t i = before; i < engine->Sounds().size(); ++i) names.push_back(engine->Sounds()[i].name);
    return names;
  }
  // The second frame lets go of Enter before the first move.
  void Explore() {
    Frame({HGEK_ENTER});
    Frame();
  }

  std::string config;
  bool noDevice = false;
};

const std::string kStep = "data\\sounds\\step.wav";
const std::string kRefused = "data\\sounds\\refused.wav";
const std::string kKey = "data\\sounds\\key.wav";
const std::string kDoor = "data\\sounds\\door.wav";
const std::string kTreasure = "data\\sounds\\treasure.wav";
const std::string kExit = "data\\sounds\\exit.wav";

TEST_F(SoundTest, EachEventPlaysItsSoundAndAStepOnlyWhenNothingElseDoes) {
  struct Move {
    int key;
    std::vector<std::string> heard;
  };
  Explore();
  EXPECT_THAT(engine->Sounds(), IsEmpty());
  // The order matters: the only key is picked up at x = 2 and spent on the door at x = 3, which is
  // why the door at x = 6 refuses.
  const Move moves[] = {
      {HGEK_LEFT, {kStep}},         // onto the corridor's end (0, 2)
      {HGEK_LEFT, {kRefused}},      // into rock
      {HGEK_RIGHT, {kStep}},        // back onto the start
      {HGEK_UP, {kRefused}},        // no way up
      {HGEK_RIGHT, {kKey}},         // the key's cell: the key is heard, not the step
      {HGEK_RIGHT, {kDoor}},        // the door opens with the key
      {HGEK_RIGHT, {kTreasure}},
      {HGEK_RIGHT, {kStep}},
      {HGEK_RIGHT, {kRefused}},     // the second door, and no key
  };
  for (const Move& move : moves) EXPECT_EQ(Tap(move.key), move.heard) << "key " << move.key;
  for (const auto& sound : engine->Sounds()) EXPECT_EQ(sound.volume, GSound::defaultVolume) << sound.name;
}

TEST_F(SoundTest, TheExitIsHeard) {
  // Keys enough for both doors.
  auto* key = new GDungeonObject(5, 2, ObjectKind::Key);
  RegisterObject(key);
  GCoreTestAccess::Map(*core)->AddObject(5, 2, key);
  Explore();
  // From x = 1, six taps lead to x = 7, taking the keys at 2 and 5 and opening the doors at 3 and
  // 6; the seventh enters the exit at 8.
  for (int i = 0; i < 6; ++i) Tap(HGEK_RIGHT);
  EXPECT_THAT(Tap(HGEK_RIGHT), ElementsAre(kExit));
  EXPECT_EQ(GCoreTestAccess::Explorer(*core).GetMode(), GExplorer::Mode::AtExit);
}

TEST_F(SoundTest, MuteTurnsTheSoundsOffAndOnAgain) {
  Explore();
  EXPECT_THAT(Tap(kM), IsEmpty());
  EXPECT_THAT(Tap(HGEK_RIGHT), IsEmpty());  // the key, unheard
  Frame({kM});
  Frame({kM});  // held: no second toggle
  // The door can open only because the key was picked up while muted, so Mute silences the pickup
  // without preventing it.
  EXPECT_THAT(Tap(HGEK_RIGHT), ElementsAre(kDoor));
}

class SoundConfigTest : public SoundTest {
 protected:
  // Empty on purpose: each test calls Start itself, and there is no core to use before that.
  void SetUp() override {}
  void Start(const std::string& cfg, bool failDevice = false) {
    config = cfg;
    noDevice = failDevice;
    SoundTest::SetUp();
  }
  // Takes every effect call except the plays, so opening the device is in the list too.
  std::vector<std::string> Loads() const {
    std::vector<std::string> loads;
    for (const std::string& event : engine->Events())
      if (event.rfind("Effect_", 0) == 0 && event.rfind("Effect_Play", 0) != 0) loads.push_back(event);
    return loads;
  }
};

TEST_F(SoundConfigTest, MuteIsRebound) {
  Start("[controls]\nMute=N\n");
  Explore();
  EXPECT_THAT(Tap(kM), IsEmpty());
  EXPECT_THAT(Tap(HGEK_RIGHT), ElementsAre(kKey));
  // Letter key codes follow the alphabet, so N is 13 after A.
  Tap(HGEK_A + ('N' - 'A'));
  EXPECT_THAT(Tap(HGEK_RIGHT), IsEmpty());
}

TEST_F(SoundConfigTest, VolumeIsPlayedAtAndOutOfRangeValuesAreSaid) {
  struct Case {
    const char* value;
    int played;  // 0: nothing is loaded or played
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"30", 30, {}},
      {"100", 100, {}},
      {"loud", 70, {}},
      {"0", 0, {}},
      {"150", 100, {"game.cfg: [sound] Volume=150 is outside 0 to 100; 100 is used"}},
      {"-5", 0, {"game.cfg: [sound] Volume=-5 is outside 0 to 100; 0 is used"}},
  };
  // Each row is a whole game of its own, started and torn down inside the loop. The framework
  // calls TearDown once more after the last row, so it has to bear a second call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine->Reset();
    Start(std::string("[sound]\nVolume=") + c.value + "\n");
    EXPECT_EQ(engine->LogLines(), c.log);
    Explore();
    const std::vector<std::string> heard = Tap(HGEK_RIGHT);
    if (c.played == 0) {
      EXPECT_THAT(heard, IsEmpty());
      // At volume 0 not even the device is opened, as that call would show up here.
      EXPECT_THAT(Loads(), IsEmpty());
    } else {
      ASSERT_THAT(heard, ElementsAre(kKey));
      EXPECT_EQ(engine->Sounds().back().volume, c.played);
    }
    TearDown();
  }
}

TEST_F(SoundConfigTest, NoDeviceIsOneLogLineAndTheGamePlaysOn) {
  Start("", true);
  EXPECT_THAT(engine->LogLines(), ElementsAre("No sound: no audio here; the game plays on without it"));
  Explore();
  EXPECT_THAT(Tap(HGEK_RIGHT), IsEmpty());
  // The silent move still picked up the key.
  EXPECT_EQ(GCoreTestAccess::Explorer(*core).KeysHeld(), 1);
  // Once the device has failed, no sound is loaded.
  EXPECT_THAT(Loads(), ElementsAre("Effect_OpenDevice"));
}

TEST_F(SoundConfigTest, ASoundThatCannotLoadIsSaidAndTheOthersPlay) {
  // The failure is set under forward slashes, while the log line names the same sound with
  // backslashes.
  engine->FailEffect("data/sounds/key.wav", "not a WAV");
  Start("");
  EXPECT_THAT(engine->LogLines(), ElementsAre("Sound data\\sounds\\key.wav cannot be loaded: not a WAV; it is not played"));
  Explore();
  // The step does not stand in for the missing key sound.
  EXPECT_THAT(Tap(HGEK_RIGHT), IsEmpty());
  EXPECT_THAT(Tap(HGEK_RIGHT), ElementsAre(kDoor));
}

// Every sound loaded is given back when the game ends.
TEST_F(SoundConfigTest, SoundsAreFreedAtTheEnd) {
  Start("");
  // All sounds are loaded at the start, one for each cue, before any is played.
  EXPECT_EQ(engine->LiveEffects(), static_cast<std::size_t>(GSound::cueCount));
  // Ends the game early so the count can be read; TearDown then runs with an empty core.
  core.reset();
  EXPECT_EQ(engine->LiveEffects(), 0u);
}

}  // namespace
