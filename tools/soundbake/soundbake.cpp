// soundbake.cpp -- the game's sounds as sums of enveloped tones and noise, and the WAV container
#include "soundbake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundbake {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A sound being built, in floats from -1 to 1, mixed into at any time offset.
class Track {
 public:
  explicit Track(double seconds) : samples(static_cast<std::size_t>(seconds * kRate), 0.0) {}

  // A tone from `at` for `length` seconds gliding from `from` to `to` Hz, with a fast attack and an
  // exponential decay (`decay` is the time in seconds to fall to about a third). `overtone` adds the
  // second and third harmonics at that share, for a brighter bell.
  void Tone(double at, double length, double from, double to, double level, double decay, double overtone = 0.0) {
    double phase = 0.0;
    ForSpan(at, length, [&](std::size_t i, double t) {
      const double frequency = from + (to - from) * t / length;
      phase += kTwoPi * frequency / kRate;
      const double wave = std::sin(phase) + overtone * (0.5 * std::sin(2.0 * phase) + 0.25 * std::sin(3.0 * phase));
      samples[i] += level * Envelope(t, length, decay) * wave / (1.0 + 0.75 * overtone);
    });
  }

  // A sawtooth for a rough, creaking tone, its loudness wobbling `wobble` times a second.
  void Saw(double at, double length, double from, double to, double level, double wobble) {
    double phase = 0.0;
    ForSpan(at, length, [&](std::size_t i, double t) {
      phase += (from + (to - from) * t / length) / kRate;
      const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
      const double tremolo = 0.6 + 0.4 * std::sin(kTwoPi * wobble * t);
      samples[i] += level * Envelope(t, length, length) * tremolo * saw;
    });
  }

  // Noise smoothed by a one-pole low-pass (`smooth` near 1 is darker), for thuds and scuffs.
  void Noise(double at, double length, double level, double decay, double smooth, std::uint32_t seed) {
    double low = 0.0;
    ForSpan(at, length, [&](std::size_t i, double t) {
      seed = seed * 1664525u + 1013904223u;
      const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      low = smooth * low + (1.0 - smooth) * white;
      samples[i] += level * Envelope(t, length, decay) * low * 4.0;
    });
  }

  std::vector<std::int16_t> Samples() const {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](double s) {
      return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    });
    return out;
  }

 private:
  // Rises over 4 ms, decays, and fades out over the last 10 ms so no sound ends in a click.
  static double Envelope(double t, double length, double decay) {
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::clamp((length - t) / 0.010, 0.0, 1.0);
    return attack * release * std::exp(-t / decay);
  }

  template <typename Body>
  void ForSpan(double at, double length, Body body) {
    const auto first = static_cast<std::size_t>(at * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t n = 0; n < count && first + n < samples.size(); ++n) {
      body(first + n, static_cast<double>(n) / kRate);
    }
  }

  std::vector<double> samples;
};

// A soft footfall: a short dark scuff over a low knock.
std::vector<std::int16_t> Step() {
  Track track(0.07);
  track.Noise(0.0, 0.07, 0.10, 0.018, 0.85, 7);
  track.Tone(0.0, 0.07, 140.0, 90.0, 0.22, 0.02);
  return track.Samples();
}

// A dull bump against the wall: a low tone dropping, with a knock.
std::vector<std::int16_t> Refused() {
  Track track(0.16);
  track.Tone(0.0, 0.16, 120.0, 70.0, 0.45, 0.06, 0.6);
  track.Noise(0.0, 0.05, 0.12, 0.015, 0.9, 11);
  return track.Samples();
}

// Two bright tings, as of a key on a ring.
std::vector<std::int16_t> Key() {
  Track track(0.32);
  track.Tone(0.0, 0.18, 1318.5, 1318.5, 0.30, 0.05, 0.8);
  track.Tone(0.09, 0.23, 1760.0, 1760.0, 0.30, 0.07, 0.8);
  return track.Samples();
}

// A creak gliding down, ending in a thump as the door swings home.
std::vector<std::int16_t> Door() {
  Track track(0.50);
  track.Saw(0.0, 0.38, 210.0, 120.0, 0.22, 14.0);
  track.Tone(0.36, 0.14, 90.0, 60.0, 0.45, 0.05);
  track.Noise(0.36, 0.10, 0.15, 0.03, 0.9, 23);
  return track.Samples();
}

// A rising arpeggio of bells: C, E, G and the C above.
std::vector<std::int16_t> Treasure() {
  Track track(0.55);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int n = 0; n < 4; ++n) track.Tone(0.07 * n, 0.55 - 0.07 * n, notes[n], notes[n], 0.2, 0.12, 0.7);
  return track.Samples();
}

// A small fanfare: G, C, E rising, then a held C major chord.
std::vector<std::int16_t> Exit() {
  Track track(1.2);
  const double lead[] = {392.0, 523.25, 659.25};
  for (int n = 0; n < 3; ++n) track.Tone(0.12 * n, 0.14, lead[n], lead[n], 0.28, 0.2, 0.5);
  for (double note : {523.25, 659.25, 783.99, 1046.5}) track.Tone(0.36, 0.84, note, note, 0.14, 0.45, 0.4);
  return track.Samples();
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<Sound> GameSounds() {
  return {
      {"step.wav", Step()}, {"refused.wav", Refused()},   {"key.wav", Key()},
      {"door.wav", Door()}, {"treasure.wav", Treasure()}, {"exit.wav", Exit()},
  };
}

std::string WavBytes(const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  PutLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLittleEndian(out, 16, 4);       // the format chunk's size
  PutLittleEndian(out, 1, 2);        // PCM
  PutLittleEndian(out, 1, 2);        // one channel
  PutLittleEndian(out, kRate, 4);
  PutLittleEndian(out, kRate * 2, 4);  // bytes a second
  PutLittleEndian(out, 2, 2);        // bytes a sample
  PutLittleEndian(out, 16, 2);       // bits a sample
  out += "data";
  PutLittleEndian(out, dataBytes, 4);
  for (std::int16_t sample : samples) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace soundbake
