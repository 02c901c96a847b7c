// gsound.cpp -- the table of the cues' sound files, loading them, and playing them
#include "gsound.h"

#include <algorithm>

namespace {

// Baked by soundbake into data/sounds/ at build time, one file per cue in the order of GSound::Cue.
constexpr const char* kFiles[GSound::cueCount] = {
    "data\\sounds\\step.wav", "data\\sounds\\refused.wav",  "data\\sounds\\key.wav",
    "data\\sounds\\door.wav", "data\\sounds\\treasure.wav", "data\\sounds\\exit.wav",
};

}  // namespace

const char* GSound::FileOf(Cue cue) { return kFiles[static_cast<int>(cue)]; }

void GSound::Load(int wanted) {
  Free();
  volume = std::clamp(wanted, 0, 100);
  if (volume == 0) return;
  if (!hge->Effect_OpenDevice()) {
    hge->System_Log("No sound: %s; the game plays on without it", hge->System_GetErrorMessage());
    return;
  }
  for (int cue = 0; cue < cueCount; ++cue) {
    effects[cue] = hge->Effect_Load(kFiles[cue]);
    if (effects[cue] == 0) {
      hge->System_Log("Sound %s cannot be loaded: %s; it is not played", kFiles[cue], hge->System_GetErrorMessage());
    }
  }
}

void GSound::Free() {
  for (HEFFECT& effect : effects) {
    if (effect != 0) hge->Effect_Free(effect);
    effect = 0;
  }
}

void GSound::Play(Cue cue) {
  const HEFFECT effect = effects[static_cast<int>(cue)];
  if (!muted && effect != 0) hge->Effect_PlayEx(effect, volume);
}

void GSound::PlayFrame(const std::vector<Cue>& cues) {
  const bool more = std::any_of(cues.begin(), cues.end(), [](Cue cue) { return cue != Cue::Step; });
  for (Cue cue : cues) {
    if (cue != Cue::Step || !more) Play(cue);
  }
}
