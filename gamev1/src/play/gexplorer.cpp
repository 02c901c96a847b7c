// gexplorer.cpp -- explore mode: entering, walking with slides and held keys, doors, pick-ups, the exit, reloads
#include "gexplorer.h"

#include <algorithm>

#include "dungeon/object_kinds.h"
#include "gdungeonobject.h"
#include "glevelobjects.h"
#include "gmap.h"

namespace {

using dungeon::ObjectKind;
using dungeon::StepAction;

constexpr char kNoWalkableCell[] = "No walkable cell on this map: the explorer has nowhere to stand";

// The move keys in the order a held key is looked for, with the control that holds each.
struct MoveKey {
  GWalkKey key;
  bool GExplorer::Controls::*held;
};
// Held indexes this table by the key's enum value, so each row's place must equal the value of its
// GWalkKey. The order is also a priority: with Left and Up both held, NextKey answers Left.
constexpr MoveKey kMoveKeys[] = {
    {GWalkKey::Left, &GExplorer::Controls::left},
    {GWalkKey::Right, &GExplorer::Controls::right},
    {GWalkKey::Up, &GExplorer::Controls::up},
    {GWalkKey::Down, &GExplorer::Controls::down},
};

bool Held(const GExplorer::Controls& controls, GWalkKey key) {
  return controls.*(kMoveKeys[static_cast<int>(key)].held);
}

// How many of the objects count towards a tally when picked up.
int Count(const std::vector<dungeon::MapObject>& objects, dungeon::Tally tally) {
  return static_cast<int>(std::count_if(objects.begin(), objects.end(), [tally](const dungeon::MapObject& o) {
    return dungeon::KindRow(o.kind).tally == tally;
  }));
}

// The start object's cell, if the map has one.
const dungeon::MapObject* FindStart(const std::vector<dungeon::MapObject>& objects) {
  const auto it = std::find_if(objects.begin(), objects.end(),
                               [](const dungeon::MapObject& o) { return o.kind == ObjectKind::Start; });
  return it == objects.end() ? nullptr : &*it;
}

}  // namespace

// Presses are found by comparing this frame's controls with the previous frame's, so the
// comparisons come before previous is overwritten. The mode then decides who gets the frame: only
// Exploring reaches Walk, while the message timer and the fog's spreading run in every mode.
bool GExplorer::Update(GMap& map, const Controls& controls, float dt, float* centerX, float* centerY) {
  // Alt+Enter switches to full screen and never toggles exploring, whatever Explore is bound to.
  const bool fullScreenChord = GTwoKeyChordHeld(hge, bindings.fullScreen);
  const bool explorePressed = controls.explore && !previous.explore && !fullScreenChord;
  cues.clear();
  if (mode == Mode::Exploring) {
    for (const MoveKey& move : kMoveKeys) {
      // A fresh press is remembered until NextKey takes it, so a tap during a slide still becomes
      // a step. If two keys go down in one frame, the later row of kMoveKeys wins.
      if (controls.*move.held && !(previous.*move.held)) {
        pressed = move.key;
        if (refused == move.key) refused.reset();
      }
    }
  }
  previous = controls;
  if (messageLeft > 0.0f && (messageLeft -= dt) <= 0.0f) message.clear();
  if (placed && fog.Spreading()) fog.Spread(map);
  switch (mode) {
    case Mode::Camera:
      if (explorePressed) Enter(map, centerX, centerY);
      // Enter leaves the mode at Camera when there is no walkable cell, and the camera then keeps
      // its controls.
      return mode != Mode::Camera;
    case Mode::AtExit:
      if (explorePressed || (GBindingPressed(hge, bindings.explore) && !fullScreenChord)) Restart(map, centerX, centerY);
      return true;
    case Mode::Exploring:
      if (explorePressed) {
        mode = Mode::Camera;
        // x and y already name the cell the step led to, so dropping the slide leaves the explorer
        // standing there.
        sliding = false;
        return false;
      }
      Walk(map, controls, dt, centerX, centerY);
      return true;
  }
  return false;
}

void GExplorer::Enter(GMap& map, float* centerX, float* centerY) {
  // Only an explorer not yet placed starts the level; one that is placed resumes on its cell with
  // its fog, keys and time as they were.
  if (!placed) {
    StartLevel(map, *centerX, *centerY, centerX, centerY);
    return;
  }
  mode = Mode::Exploring;
  pressed.reset();
  refused.reset();
  hge->System_Log("Explorer enters at (%u, %u)", x, y);
  Follow(centerX, centerY);
}

// On the start object's cell when it is walkable, else on the walkable cell nearest (fromX, fromY) or
// the start.
bool GExplorer::StartLevel(GMap& map, float fromX, float fromY, float* centerX, float* centerY) {
  levelObjects = GCollectObjects(map);
  const dungeon::MapObject* start = FindStart(levelObjects);
  std::uint32_t sx = 0, sy = 0;
  // A start object on a cell that can't be walked still serves as the point the search sets out
  // from, measured from the middle of its cell.
  if (start && GWalkable(map, start->x, start->y)) {
    sx = start->x;
    sy = start->y;
  } else if (!GNearestWalkable(map, start ? start->x + 0.5f : fromX, start ? start->y + 0.5f : fromY, &sx, &sy)) {
    placed = false;
    mode = Mode::Camera;
    Say(kNoWalkableCell);
    return false;
  }
  x = homeX = sx;
  y = homeY = sy;
  placed = true;
  mode = Mode::Exploring;
  // The reset comes before the first Reveal, which it would otherwise wipe out, and after
  // levelObjects is collected, since the treasure total is counted from that list.
  ResetCounts(map);
  hge->System_Log("Explorer enters at (%u, %u)", x, y);
  fog.Reveal(map, x, y);
  Follow(centerX, centerY);
  return true;
}

void GExplorer::Restart(GMap& map, float* centerX, float* centerY) {
  // The objects go back first because StartLevel collects levelObjects anew from the map; in the
  // other order the list would lack whatever had been picked up or opened.
  GRestoreObjects(map, levelObjects);
  StartLevel(map, homeX + 0.5f, homeY + 0.5f, centerX, centerY);
}

void GExplorer::MapReplaced(GMap& map, float* centerX, float* centerY) {
  // That message was about the map just replaced.
  if (message == kNoWalkableCell) {
    message.clear();
    messageLeft = 0.0f;
  }
  // An unplaced explorer has nothing to carry over: its next Enter collects the objects of the new
  // map itself.
  if (!placed) return;
  levelObjects = GCollectObjects(map);
  // The new map may be smaller, so the bounds are tested before GWalkable is asked. Only when this
  // fails does the search below overwrite x and y.
  const bool standing = x < map.GetWidth() && y < map.GetHeight() && GWalkable(map, x, y);
  if (!standing && !GNearestWalkable(map, x + 0.5f, y + 0.5f, &x, &y)) {
    placed = false;
    mode = Mode::Camera;
    Say(kNoWalkableCell);
    return;
  }
  const dungeon::MapObject* start = FindStart(levelObjects);
  const bool homeStands = homeX < map.GetWidth() && homeY < map.GetHeight() && GWalkable(map, homeX, homeY);
  if (start && GWalkable(map, start->x, start->y)) {
    homeX = start->x;
    homeY = start->y;
  } else if (!homeStands) {
    // The old home is gone and no walkable start replaces it, so the level now restarts from the
    // cell the explorer has just been given.
    homeX = x;
    homeY = y;
  }
  ResetCounts(map);
  if (mode == Mode::AtExit) mode = Mode::Exploring;
  fog.Reveal(map, x, y);
  if (mode == Mode::Exploring) Follow(centerX, centerY);
}

void GExplorer::ResetCounts(GMap& map) {
  fog.Reset(map);
  fogMask = fog.Mask();
  keysHeld = 0;
  keyNames.clear();
  // This counter is raised and never set back: the figures compare numbers, not names, and a
  // reused number could leave old key names on screen.
  ++keyNamesChanged;
  treasureFound = 0;
  treasureTotal = Count(levelObjects, dungeon::Tally::Treasure);
  seconds = 0.0f;
  sliding = false;
  slideTime = 0.0f;
  lastPort = 0;
  pressed.reset();
  refused.reset();
}

// A step slides for a while; when it ends (or while standing) the next step is a press not yet taken,
// else a held key. Time left over from a slide counts towards the next, so held keys keep their pace
// whatever the frame rate.
void GExplorer::Walk(GMap& map, const Controls& controls, float dt, float* centerX, float* centerY) {
  seconds += dt;
  if (refused && !Held(controls, *refused)) refused.reset();
  // Remembers that a slide was under way, so the frame that ends it still brings the centre to the
  // final cell when no step follows.
  bool moved = sliding;
  if (sliding) {
    slideTime += dt;
    if (slideTime < slideSeconds) {
      Follow(centerX, centerY);
      return;
    }
    // With slides of 0.125 s, a slideTime of 0.14 leaves 0.015 for the next step. The cap keeps a
    // very long frame from carrying over more than one slide; at most one step is begun per frame.
    slideTime = std::min(slideTime - slideSeconds, slideSeconds);
    sliding = false;
  } else {
    slideTime = 0.0f;
  }
  if (const std::optional<GWalkKey> key = NextKey(controls)) {
    // The pace is fixed as a step begins, so pressing or releasing fast in mid-slide changes only
    // the next step.
    slideSeconds = controls.fast ? fastStepSeconds : stepSeconds;
    // Step stands first so that || can't skip it when moved is already true.
    moved = Step(map, *key) || moved;
  }
  // No step began, or it reached the exit: the leftover time is dropped.
  if (!sliding) slideTime = 0.0f;
  if (moved) Follow(centerX, centerY);
}

std::optional<GWalkKey> GExplorer::NextKey(const Controls& controls) {
  // A press is used up whether or not its step succeeds, and goes ahead of held keys.
  if (pressed) {
    const GWalkKey key = *pressed;
    pressed.reset();
    return key;
  }
  for (const MoveKey& move : kMoveKeys) {
    // Skipping the refused key gives the others their turn: with Left blocked and Up also held,
    // the explorer goes up.
    if (controls.*move.held && refused != move.key) return move.key;
  }
  return std::nullopt;
}

bool GExplorer::Step(GMap& map, GWalkKey key) {
  const std::uint8_t port = GStepPort(map, x, y, key, lastPort);
  std::uint32_t tx = 0, ty = 0;
  // OpenDoors comes last because it spends keys and takes doors off the map, which must not happen
  // for a step that has no way through.
  if (port == 0 || !GNeighbour(map, x, y, port, &tx, &ty) || !OpenDoors(map, tx, ty)) {
    // Without this, a key held against a wall would be tried again, and sound its cue, in every
    // frame.
    refused = key;
    cues.push_back(GSound::Cue::Refused);
    return false;
  }
  fromX = x;
  fromY = y;
  // The explorer is on the new cell at once; the slide affects only where it is drawn.
  x = tx;
  y = ty;
  lastPort = port;
  // Set before Arrive, which clears it again when the cell ends the level.
  sliding = true;
  cues.push_back(GSound::Cue::Step);
  Arrive(map);
  return true;
}

// Each door of the cell takes a key: a named door the key of its name, which is kept, any other door an
// unnamed key, which it uses up. Without every key needed the step is refused and no door opens.
bool GExplorer::OpenDoors(GMap& map, std::uint32_t tx, std::uint32_t ty) {
  std::vector<GDungeonObject*> doors = GObjectsOn(map, tx, ty);
  std::erase_if(doors, [](const GDungeonObject* o) { return dungeon::KindRow(o->Kind()).step != StepAction::NeedsKey; });
  if (doors.empty()) return true;
  int unnamed = 0;
  for (const GDungeonObject* door : doors) {
    if (door->Text().empty()) {
      ++unnamed;
    } else if (!HoldsKey(door->Text())) {
      hge->System_Log("Explorer is stopped by a locked %s door at (%u, %u)", door->Text().c_str(), tx, ty);
      return false;
    }
  }
  // Needs are totalled before anything is spent: two unnamed doors with one key held give 1 < 2,
  // so the step is refused and the key stays.
  if (keysHeld < unnamed) {
    hge->System_Log("Explorer is stopped by a locked door at (%u, %u)", tx, ty);
    return false;
  }
  for (GDungeonObject* door : doors) {
    if (door->Text().empty()) {
      --keysHeld;
      hge->System_Log("Explorer opens the door at (%u, %u)", tx, ty);
    } else {
      hge->System_Log("Explorer opens the %s door at (%u, %u)", door->Text().c_str(), tx, ty);
    }
    GTakeObject(map, door);
    cues.push_back(GSound::Cue::Door);
  }
  return true;
}

bool GExplorer::HoldsKey(const std::string& name) const {
  // The binary search relies on keyNames being sorted, which PickUpKey keeps true by inserting at
  // the upper bound.
  return std::binary_search(keyNames.begin(), keyNames.end(), name);
}

void GExplorer::PickUpKey(const std::string& name) {
  if (name.empty()) {
    ++keysHeld;
    hge->System_Log("Explorer picks up a key at (%u, %u)", x, y);
    return;
  }
  if (!HoldsKey(name)) keyNames.insert(std::upper_bound(keyNames.begin(), keyNames.end(), name), name);
  ++keyNamesChanged;
  hge->System_Log("Explorer picks up the %s key at (%u, %u)", name.c_str(), x, y);
}

void GExplorer::Arrive(GMap& map) {
  fog.Reveal(map, x, y);
  const char* exit = nullptr;  // the name of an object there that ends the level
  for (GDungeonObject* object : GObjectsOn(map, x, y)) {
    const dungeon::ObjectKindRow& row = dungeon::KindRow(object->Kind());
    if (row.step == StepAction::EndsLevel) exit = row.name;
    if (row.step == StepAction::PickUp) PickUp(map, object, row);
  }
  // The level ends only after the loop, so treasure lying on the exit's cell is picked up and
  // counted first.
  if (!exit) return;
  hge->System_Log("Explorer reaches the %s at (%u, %u): %d of %d treasures, %d%% seen, %.1f s", exit, x, y,
                  treasureFound, treasureTotal, fog.SeenPercent(), static_cast<double>(seconds));
  cues.push_back(GSound::Cue::Exit);
  mode = Mode::AtExit;
  sliding = false;
}

void GExplorer::PickUp(GMap& map, GDungeonObject* object, const dungeon::ObjectKindRow& row) {
  // The name is copied before the object is taken off the map, and the object is not used after
  // that.
  const std::string name = object->Text();
  GTakeObject(map, object);
  switch (row.tally) {
    case dungeon::Tally::Treasure:
      ++treasureFound;
      hge->System_Log("Explorer finds %s %d of %d at (%u, %u)", row.name, treasureFound, treasureTotal, x, y);
      cues.push_back(GSound::Cue::Treasure);
      break;
    case dungeon::Tally::Keys:
      PickUpKey(name);
      cues.push_back(GSound::Cue::Key);
      break;
    case dungeon::Tally::None:
      break;
  }
}

// Adding 0.5 goes from a cell's corner to its middle: standing on cell 4 puts the centre at 4.5.
void GExplorer::Follow(float* centerX, float* centerY) const {
  *centerX = DrawnX() + 0.5f;
  *centerY = DrawnY() + 0.5f;
}

void GExplorer::Say(const std::string& text) {
  message = text;
  messageLeft = messageSeconds;
}

float GExplorer::DrawnX() const {
  if (!sliding) return static_cast<float>(x);
  // Leftover time from a normal slide can exceed a fast one's 0.0625 s, so the fraction is held at
  // 1 to keep the picture from overshooting the cell.
  const float t = std::min(slideTime / slideSeconds, 1.0f);
  // Both cells become floats before the subtraction, since 4 - 5 in unsigned arithmetic would
  // wrap. Halfway from 5 to 4 this gives 4.5.
  return static_cast<float>(fromX) + (static_cast<float>(x) - static_cast<float>(fromX)) * t;
}

float GExplorer::DrawnY() const {
  if (!sliding) return static_cast<float>(y);
  const float t = std::min(slideTime / slideSeconds, 1.0f);
  return static_cast<float>(fromY) + (static_cast<float>(y) - static_cast<float>(fromY)) * t;
}
