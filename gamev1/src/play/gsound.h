// gsound.h -- the game's sounds: loaded once, played for what happens in play at the set volume, muted by a key
#pragma once

#include <cstdint>
#include <vector>

#include "hge.h"

// The sounds of play, one per cue, from data/sounds/. Without an audio device, or at volume 0, nothing
// is loaded and nothing plays; the game goes on the same.
class GSound {
 public:
  // What a sound tells the player, in the order of the table of files.
  enum class Cue : std::uint8_t { Step, Refused, Key, Door, Treasure, Exit };
  static constexpr int cueCount = 6;
  static constexpr int defaultVolume = 70;

  explicit GSound(HGE* hge) : hge(hge) {}
  ~GSound() { Free(); }
  GSound(const GSound&) = delete;
  GSound& operator=(const GSound&) = delete;

  // Opens the audio device and loads every cue's sound, at volume 0 (silent) to 100. No device makes one
  // log line; a sound that cannot be loaded makes one line and stays silent.
  void Load(int volume);
  // Gives the sounds back; the game's end does so while the engine is still there.
  void Free();

  // Starts the cue's sound, unless muted.
  void Play(Cue cue);
  // Plays what one frame of play gave, in order: a step is heard only when nothing else in the frame has
  // a sound, so a key, a door, a treasure or the exit is heard alone.
  void PlayFrame(const std::vector<Cue>& cues);
  // Mutes, or gives the sound back.
  void ToggleMute() { muted = !muted; }
  bool Muted() const { return muted; }
  int Volume() const { return volume; }

  // The file a cue's sound is loaded from, by the engine's path rule.
  static const char* FileOf(Cue cue);

 private:
  HGE* hge;
  int volume = defaultVolume;
  bool muted = false;
  HEFFECT effects[cueCount] = {};
};
