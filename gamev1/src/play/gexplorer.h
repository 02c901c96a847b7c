// gexplorer.h -- the explorer: a walker on the dungeon's passages, its fog, keys, doors, treasure and exit
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dungeon/objects.h"
#include "gfog.h"
#include "gsound.h"
#include "gwalk.h"
#include "hge.h"

class GMap;
class hgeFont;

// Explore mode beside the camera. Pressing the Explore control puts the explorer on the map (on its
// start, or on the walkable cell nearest the view's centre) and hands it the move controls; pressing it
// again gives them back to the camera. The game object hands over everything the explorer touches:
// the engine, the map, the controls of the frame and the camera centre.
class GExplorer {
 public:
  // The controls of one frame, as the game's bindings read them.
  struct Controls {
    bool explore = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool fast = false;
  };
  enum class Mode { Camera, Exploring, AtExit };

  // Seconds a step slides, and with MoveFast; a held key steps again as each slide ends.
  static constexpr float stepSeconds = 1.0f / 8.0f;
  static constexpr float fastStepSeconds = 1.0f / 16.0f;
  // How long the word that a map has no walkable cell stays on screen.
  static constexpr float messageSeconds = 3.0f;

  // hge is the game's engine, which outlives the explorer: it writes the log and draws.
  explicit GExplorer(HGE* hge) : hge(hge) {}

  // --- gexplorer.cpp

  // Once a frame, before the camera moves. Returns true when the move controls were the explorer's in
  // this frame, so the camera must not scroll with them. May set the camera centre (in cells).
  bool Update(GMap& map, const Controls& controls, float dt, float* centerX, float* centerY);
  // After a reload replaced the map and its objects: the explorer stays on its cell while it is
  // walkable, else goes to the nearest walkable one; the fog and the counts start again.
  void MapReplaced(GMap& map, float* centerX, float* centerY);

  // The cells the map may draw: the fog while exploring, null (every cell) in camera mode.
  const GCellMask* Fog() const { return mode == Mode::Camera ? nullptr : &fogMask; }

  Mode GetMode() const { return mode; }
  bool Placed() const { return placed; }
  std::uint32_t X() const { return x; }
  std::uint32_t Y() const { return y; }
  bool Sliding() const { return sliding; }
  // The keys held: unnamed ones, which doors use up, and the names of named ones, which are kept.
  int KeysHeld() const { return keysHeld + static_cast<int>(keyNames.size()); }
  const std::vector<std::string>& KeyNames() const { return keyNames; }
  int TreasureFound() const { return treasureFound; }
  int TreasureTotal() const { return treasureTotal; }
  float Seconds() const { return seconds; }
  const GFog& SeenCells() const { return fog; }
  // The sounds of what happened in the last Update, in order.
  const std::vector<GSound::Cue>& Cues() const { return cues; }
  // The text shown while no walkable cell was found, empty otherwise.
  const std::string& Message() const { return message; }

  // --- gexplorerdraw.cpp

  // Draws the explorer on the map around the camera centre, then, while exploring, the line of figures
  // at `top` under the game's text lines, and at the exit the panel. Call after the game's text lines.
  // Returns where the next line of text may go: below the line of figures or the message, if drawn.
  float Draw(GMap& map, hgeFont* font, float centerX, float centerY, float top) const;

 private:
  void Enter(GMap& map, float* centerX, float* centerY);
  bool StartLevel(GMap& map, float fromX, float fromY, float* centerX, float* centerY);
  void Restart(GMap& map, float* centerX, float* centerY);
  void Walk(GMap& map, const Controls& controls, float dt, float* centerX, float* centerY);
  std::optional<GWalkKey> NextKey(const Controls& controls);
  bool Step(GMap& map, GWalkKey key);
  bool OpenDoors(GMap& map, std::uint32_t tx, std::uint32_t ty);
  bool HoldsKey(const std::string& name) const;
  void PickUpKey(const std::string& name);
  void Arrive(GMap& map);
  void Follow(float* centerX, float* centerY) const;
  void ResetCounts(GMap& map);
  void Say(const std::string& text);
  void DrawPanel(hgeFont* font) const;
  bool AtlasPicture(const GMap& map, float sx, float sy, float size) const;
  const char* StatusLine() const;
  // Where the explorer is drawn, in cells: between the cell it left and its cell while sliding.
  float DrawnX() const;
  float DrawnY() const;

  HGE* hge = nullptr;
  Mode mode = Mode::Camera;
  bool placed = false;
  std::uint32_t x = 0, y = 0;
  // Where the level starts again: the start object's cell, else where the explorer first stood.
  std::uint32_t homeX = 0, homeY = 0;

  // The slide of the step under way.
  bool sliding = false;
  std::uint32_t fromX = 0, fromY = 0;
  float slideTime = 0.0f;
  float slideSeconds = stepSeconds;
  std::uint8_t lastPort = 0;

  Controls previous;
  // A press not yet taken, and a held key whose step was refused (not tried again until let go).
  std::optional<GWalkKey> pressed;
  std::optional<GWalkKey> refused;

  GFog fog;
  GCellMask fogMask;
  std::vector<dungeon::MapObject> levelObjects;
  int keysHeld = 0;                   // unnamed keys
  std::vector<std::string> keyNames;  // the named keys held, sorted
  int keyNamesChanged = 0;            // counts the changes of keyNames, so the figures know to format again
  int treasureFound = 0;
  int treasureTotal = 0;
  float seconds = 0.0f;

  std::string message;
  float messageLeft = 0.0f;
  std::vector<GSound::Cue> cues;

  // The line of figures as last formatted, and what it was formatted from; key names past its length
  // end in "...".
  static constexpr int kStatusLength = 192;
  struct Figures {
    int found = -1, total = -1, keys = -1, names = -1, tenths = -1, percent = -1;
    bool operator==(const Figures&) const = default;
  };
  mutable Figures statusFigures;
  mutable char statusText[kStatusLength] = {};
  // The explorer's picture in the atlas last drawn from: its quad, and whether the atlas holds it.
  struct Picture {
    HTEXTURE texture = 0;
    bool fits = false;
    hgeQuad quad;
  };
  mutable Picture picture;
};
