// gcore.h -- the game object: engine set-up, configuration, controls, resources and the frame callbacks
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gchosencenter.h"
#include "gplayerinput.h"
#include "hge.h"

class GExplorer;
class GSound;
class GMap;
class GMapLoop;
class GMakerView;
class GArtWatch;
class GViewMemory;
class hgeFont;

// The one game object. Construction registers it globally and prepares the engine; Run plays the
// game until the quit control; destruction shuts the engine down.
class GCore {
 public:
  // The game's actions; each has a key in section "controls" of game.cfg.
  enum GControl : int {
    GameQuit = 1,
    MoveLeft = 2,
    MoveRight = 3,
    MoveUp = 4,
    MoveDown = 5,
    MoveFast = 6,
    // A screen at a time, once per press.
    ScreenUp = 7,
    ScreenDown = 8,
    ScreenLeft = 9,
    ScreenRight = 10,
    // Puts the explorer on the map, and takes it off again.
    Explore = 11,
    // Turns the sounds off, and on again.
    Mute = 23,
  };

  // --- gcore.cpp: life, run sequence, resources, key matching, frame update and drawing

  GCore();
  ~GCore();
  GCore(const GCore&) = delete;
  GCore& operator=(const GCore&) = delete;

  // Reads game.cfg, opens the window, loads the map and font and runs the frame loop. Returns 0
  // after the quit control; every failure leaves as a GException.
  int Run();

  // Plays this map instead of the MapGrid setting's grid: given as typed, and absolute. Its view (window,
  // centre, zoom, overlay) is brought back from the last game with it, and kept when this one ends well.
  void PlayMap(const std::string& given, const std::string& absolute);

  // The global game object, or null when none exists.
  static GCore* Instance();
  HGE* GetHGE() const { return hge; }
  // The drawing area in pixels, as the engine holds it.
  int GetScreenWidth() const;
  int GetScreenHeight() const;

  // Engine callbacks: FrameFunc returns true to end the frame loop; RenderFunc always false.
  static bool FrameFunc();
  static bool RenderFunc();

  // --- gconfig.cpp fills these from game.cfg

  // The tile texture's file name under "data\" and the grid file's name.
  std::string mapTexture;
  std::string mapGrid;
  // The sounds' volume, 0 (none) to 100.
  int volume = 70;

 private:
  friend struct GCoreTestAccess;

  // --- gconfig.cpp: reading game.cfg

  void LoadConfig();
  std::int32_t ReadControl(const char* name, std::int32_t defaultBinding);
  int ReadVolume();

  // --- gcore.cpp

  void InitEngine();
  void DoneEngine();
  void LoadResources();
  void FreeResources();
  // The font, created on first use: the loading screen may need it before the map is there.
  hgeFont* LoadFont();
  // Whether a binding's chord, or its alternative, is held in this frame.
  bool IsControlActive(std::int32_t binding) const;
  bool IsActive(GControl control) const;
  bool Update();
  void Scroll(float dt);
  void MoveByScreens();
  void ReloadMap(float dt);
  // Plays the sounds of what the explorer did in this frame; the Mute control turns them off and on.
  void PlaySounds();
  void Draw();
  // A cell's size on screen in pixels: 64 unless zoomed.
  float CellPixels() const;

  // Bindings by control, read by gconfig.cpp.
  std::map<GControl, std::int32_t> controls;
  HGE* hge = nullptr;
  hgeFont* font = nullptr;
  GMap* map = nullptr;
  GPlayerInput playerInput;
  // The centre drawn, always clamped between frames, and the one the player chose.
  float centerX = 0.0f;
  float centerY = 0.0f;
  GChosenCenter chosenCenter;
  // The screen moves active in the previous frame, one bit per control from ScreenUp on.
  unsigned screenMovesHeld = 0;
  std::unique_ptr<GMapLoop> mapLoop;
  std::unique_ptr<GExplorer> explorer;
  std::unique_ptr<GSound> sound;
  bool muteHeld = false;
  std::unique_ptr<GMakerView> makerView;
  std::unique_ptr<GArtWatch> artWatch;
  // The view of a map named on the command line, kept between runs.
  std::unique_ptr<GViewMemory> viewMemory;
  bool leftWhileLoading = false;
};

// Runs one game as the entry function does: builds the GCore, runs it, and reports a GException
// with the log line "EXCEPTION: %s" and showError(text). Returns the process exit code. A map named
// on the command line comes as typed (mapGiven) and absolute (mapPath); null for none.
int GRunGame(void (*showError)(const char* text), const char* mapGiven = nullptr, const char* mapPath = nullptr);
