// sdl_audio.cpp -- the audio device, WAV sounds converted to the mixer's format, and the mix itself
#include "sdl_audio.h"

#include <algorithm>
#include <cstring>

namespace delvora {

namespace {

// Samples in the machine's own byte order, so that Load and Mix can treat the bytes as
// std::int16_t.
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
// Samples per callback: about 23 ms at the mixer's rate, short enough that a step is heard with it.
constexpr Uint16 kBufferSamples = 512;

}  // namespace

bool SdlAudio::Open(std::string& error) {
  // A repeated call leaves the open device and its playing sounds alone.
  if (device != 0) return true;
  if (!subsystemStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    subsystemStarted = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = kFormat;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts the mix to whatever the device takes.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    error = SDL_GetError();
    // The subsystem is given back so that a later Open starts afresh; the error text is copied
    // before this call, which could replace it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted = false;
    return false;
  }
  // SDL opens a device paused, and the callback begins to mix only from here.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlAudio::Close() {
  // The device goes first: once it is closed the callback no longer runs, so the voices and the
  // samples they point at can be cleared without the lock.
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  for (Voice& voice : voices) voice = Voice{};
  sounds.clear();
  if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemStarted = false;
}

std::uint32_t SdlAudio::Load(const void* bytes, std::size_t size, std::string& error) {
  if (device == 0) {
    error = "no audio device is open";
    return 0;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)));
  SDL_AudioSpec wavFormat{};
  Uint8* wav = nullptr;
  Uint32 wavBytes = 0;
  // The argument 1 makes SDL close the stream, whether or not the WAV could be read.
  if (!stream || !SDL_LoadWAV_RW(stream, 1, &wavFormat, &wav, &wavBytes)) {
    error = SDL_GetError();
    return 0;
  }
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, kFormat, 1, kRate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(wav);
    return 0;
  }
  // SDL converts in place, so the buffer needs room for the grown result: 1000 bytes of 8-bit mono
  // at 22050 Hz become 2000 bytes.
  std::vector<Uint8> buffer(static_cast<std::size_t>(wavBytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), wav, wavBytes);
  SDL_FreeWAV(wav);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(wavBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return 0;
  }
  // len_cvt holds the result's length only after a conversion; otherwise the length is that of the
  // input.
  const std::size_t converted = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
  std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
  std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(std::int16_t));
  const std::uint32_t handle = nextSound++;
  // The audio thread never looks into the map, and adding an entry moves no other, so no lock is
  // needed here.
  sounds.emplace(handle, std::move(samples));
  return handle;
}

void SdlAudio::Play(std::uint32_t sound, int volume) {
  const auto it = sounds.find(sound);
  // Empty sounds must stop here, because Mix reads a sample before it checks for the end.
  if (device == 0 || it == sounds.end() || it->second.empty() || volume <= 0) return;
  SDL_LockAudioDevice(device);
  // A free voice is taken at once; otherwise slot ends at the lowest start number. With voices
  // numbered 1 to 16 all playing, the next sound replaces number 1.
  Voice* slot = &voices[0];
  for (Voice& voice : voices) {
    if (!voice.samples) {
      slot = &voice;
      break;
    }
    if (voice.started < slot->started) slot = &voice;
  }
  *slot = Voice{&it->second, 0, std::min(volume, 100), ++started};
  SDL_UnlockAudioDevice(device);
}

void SdlAudio::Free(std::uint32_t sound) {
  const auto it = sounds.find(sound);
  if (it == sounds.end()) return;
  if (device != 0) SDL_LockAudioDevice(device);
  for (Voice& voice : voices) {
    // One sound may be playing in several voices, so all are checked. They must let go of the
    // samples before the erase below destroys them.
    if (voice.samples == &it->second) voice = Voice{};
  }
  if (device != 0) SDL_UnlockAudioDevice(device);
  sounds.erase(it);
}

// SDL gives the length in bytes: 1024 bytes are 512 samples.
void SdlAudio::Callback(void* self, Uint8* stream, int length) {
  static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                    static_cast<std::size_t>(length) / sizeof(std::int16_t));
}

// Each voice's samples scaled by its volume and added up, clipped to 16 bits; a voice at volume 100 alone
// gives its samples exactly as they were loaded.
void SdlAudio::Mix(std::int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // 32 bits hold the sum of all 16 voices at full volume, at most 16 * 32768 = 524288 in size.
    std::int32_t sum = 0;
    for (Voice& voice : voices) {
      if (!voice.samples) continue;
      sum += static_cast<std::int32_t>((*voice.samples)[voice.next]) * voice.volume / 100;
      // The voice is freed right after its last sample, so next stays a valid index for the
      // following round.
      if (++voice.next == voice.samples->size()) voice = Voice{};
    }
    // Two voices at 20000 add up to 40000, which is written as 32767 instead of wrapping to a
    // negative value.
    out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, INT16_MIN, INT16_MAX));
  }
}

}  // namespace delvora
