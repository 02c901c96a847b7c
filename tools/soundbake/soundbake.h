// soundbake.h -- synthesises the game's sounds from code: short tones, chirps and noise, as 16-bit WAVs
//
// Every sound is made here from sines, a sawtooth and seeded noise under simple envelopes, so the build
// makes the same bytes every run and no recording from elsewhere is needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soundbake {

// Samples per second of every sound; one channel of 16-bit signed samples.
constexpr int kRate = 22050;

// One sound of the game: its file name under data/sounds/ and its samples.
struct Sound {
  const char* file;
  std::vector<std::int16_t> samples;
};

// The game's sounds: a step, a refused step, a key, a door opening, a treasure, the exit.
std::vector<Sound> GameSounds();

// A WAV file (RIFF, PCM) of the samples: 16 bits, one channel, kRate samples a second.
std::string WavBytes(const std::vector<std::int16_t>& samples);

}  // namespace soundbake
