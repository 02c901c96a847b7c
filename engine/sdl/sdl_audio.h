// sdl_audio.h -- sound on SDL's own audio: one device, sounds converted once, a small mixer on the audio thread
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace delvora {

// The audio device and the sounds loaded for it. Every sound is kept as 16-bit mono samples at the
// mixer's rate, so the audio thread only adds numbers; SDL converts the mix to what the device plays.
class SdlAudio {
 public:
  // What the mixer hands SDL: 16-bit signed samples, one channel.
  static constexpr int kRate = 22050;
  // Sounds playing at once; a new one beyond them takes the place of the one started first.
  static constexpr int kVoices = 16;

  SdlAudio() = default;
  ~SdlAudio() { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default device through the audio driver SDL picks (SDL_AUDIODRIVER chooses another, such as
  // "disk" that writes what plays to SDL_DISKAUDIOFILE). False with the reason in error.
  bool Open(std::string& error);
  bool IsOpen() const { return device != 0; }
  // Stops every sound, closes the device and frees the sounds.
  void Close();

  // Converts a WAV held in memory; 0 with the reason in error when it is no WAV SDL reads.
  std::uint32_t Load(const void* bytes, std::size_t size, std::string& error);
  void Play(std::uint32_t sound, int volume);
  void Free(std::uint32_t sound);

 private:
  struct Voice {
    const std::vector<std::int16_t>* samples = nullptr;  // null: the voice is free
    std::size_t next = 0;
    int volume = 0;
    std::uint64_t started = 0;
  };

  static void Callback(void* self, Uint8* stream, int length);
  void Mix(std::int16_t* out, std::size_t count);

  SDL_AudioDeviceID device = 0;
  bool subsystemStarted = false;
  // Sounds by handle; a sound's samples never move while it lives, so voices point at them.
  std::map<std::uint32_t, std::vector<std::int16_t>> sounds;
  std::uint32_t nextSound = 1;
  // Guarded by the device's lock (SDL_LockAudioDevice), as the audio thread reads them.
  Voice voices[kVoices];
  std::uint64_t started = 0;
};

}  // namespace delvora
