// soundbake_test.cpp -- the baked sounds: one per cue, well-formed WAVs, quiet ends; the mixer's output on SDL's disk driver
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "gsound.h"
#include "sdl_audio.h"
#include "soundbake.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::int16_t> ReadWithSdl(const std::string& wav, SDL_AudioSpec& wavFormat) {
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  std::vector<std::int16_t> samples;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &wavFormat, &buffer, &length)) {
    ADD_FAILURE() << SDL_GetError();
    return samples;
  }
  samples.resize(length / 2);
  std::copy_n(reinterpret_cast<const std::int16_t*>(buffer), samples.size(), samples.begin());
  SDL_FreeWAV(buffer);
  return samples;
}

int Peak(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

// One sound per cue, in the cues' order, named as the game loads it; each a WAV that SDL reads back as
// the very samples, neither clipped nor faint, starting and ending quietly, and the same on every bake.
TEST(SoundbakeTest, EveryCueHasAWellFormedSound) {
  const std::vector<soundbake::Sound> sounds = soundbake::GameSounds();
  ASSERT_EQ(sounds.size(), static_cast<std::size_t>(GSound::cueCount));
  for (int cue = 0; cue < GSound::cueCount; ++cue) {
    const soundbake::Sound& sound = sounds[static_cast<std::size_t>(cue)];
    SCOPED_TRACE(sound.file);
    EXPECT_EQ(std::string("data\\sounds\\") + sound.file, GSound::FileOf(static_cast<GSound::Cue>(cue)));
    const std::vector<std::int16_t>& s = sound.samples;
    EXPECT_GE(s.size(), static_cast<std::size_t>(soundbake::kRate / 20));
    EXPECT_LE(s.size(), static_cast<std::size_t>(soundbake::kRate * 3 / 2));
    EXPECT_GT(Peak(s, 0, s.size()), 32767 / 8);
    EXPECT_LT(Peak(s, 0, s.size()), 32767 * 95 / 100);
    EXPECT_LT(Peak(s, 0, 8), 32767 / 50) << "a click at the start";
    EXPECT_LT(Peak(s, s.size() - 8, s.size()), 32767 / 50) << "a click at the end";
    EXPECT_EQ(s, soundbake::GameSounds()[static_cast<std::size_t>(cue)].samples);

    const std::string wav = soundbake::WavBytes(s);
    ASSERT_EQ(wav.size(), 44 + 2 * s.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    SDL_AudioSpec wavFormat{};
    EXPECT_EQ(ReadWithSdl(wav, wavFormat), s);
    EXPECT_EQ(wavFormat.freq, soundbake::kRate);
    EXPECT_EQ(wavFormat.channels, 1);
    EXPECT_EQ(wavFormat.format, AUDIO_S16LSB);
  }
  for (std::size_t a = 0; a < sounds.size(); ++a) {
    for (std::size_t b = a + 1; b < sounds.size(); ++b) EXPECT_NE(sounds[a].samples, sounds[b].samples);
  }
}

// Where the samples first appear in a row in out, or npos.
std::size_t Find(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& samples) {
  const auto it = std::search(out.begin(), out.end(), samples.begin(), samples.end());
  return it == out.end() ? std::string::npos : static_cast<std::size_t>(it - out.begin());
}

// SDL's disk driver writes what the device would play into a file, as it would play it: in real time.
// A sound at volume 100 comes out as it was loaded; at 50, each sample halved.
TEST(SdlAudioTest, MixerOutputHoldsTheSoundsAtTheirVolume) {
  const fs::path file = fs::path(::testing::TempDir()) / ("delvora_audio_" + std::to_string(getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::vector<std::int16_t> ramp(2000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(static_cast<int>(i) * 13 - 9000);
  const std::string wav = soundbake::WavBytes(ramp);
  {
    delvora::SdlAudio audio;
    std::string error;
    ASSERT_TRUE(audio.Open(error)) << error;
    const std::uint32_t sound = audio.Load(wav.data(), wav.size(), error);
    ASSERT_NE(sound, 0u) << error;
    std::string bad = "RIFF, but no WAV";
    EXPECT_EQ(audio.Load(bad.data(), bad.size(), error), 0u);
    EXPECT_FALSE(error.empty());
    audio.Play(sound, 100);
    // Each sound is about 0.1 s at the mixer's rate; wait for both to have gone through, as the device
    // takes them, however slowly a busy machine runs.
    for (int i = 0; i < 100 && fs::file_size(file) < 4 * ramp.size() + 8192; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    audio.Play(sound, 50);
    const std::uintmax_t played = fs::file_size(file);
    for (int i = 0; i < 100 && fs::file_size(file) < played + 2 * ramp.size() + 8192; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  fs::remove(file);
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::copy_n(reinterpret_cast<const std::int16_t*>(bytes.data()), out.size(), out.begin());
  std::vector<std::int16_t> half(ramp.size());
  std::transform(ramp.begin(), ramp.end(), half.begin(), [](std::int16_t s) { return static_cast<std::int16_t>(s * 50 / 100); });
  const std::size_t whole = Find(out, ramp);
  ASSERT_NE(whole, std::string::npos) << "the sound at volume 100 is not in the output";
  EXPECT_NE(Find(std::vector<std::int16_t>(out.begin() + static_cast<long>(whole + ramp.size()), out.end()), half),
            std::string::npos)
      << "the sound at volume 50 is not in the output after it";
}

}  // namespace
