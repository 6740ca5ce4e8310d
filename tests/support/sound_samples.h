#pragma once
// Test sound: tones made here, files read back with libsndfile, and what a person would listen
// for in them (the pitch and the loudness of a stretch).

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <vector>

namespace sv::testing {

inline constexpr int kTestRate = 48'000;

// `count` samples of a sine of `hz` at `amplitude` (0..1 of full scale).
inline std::vector<std::int16_t> Tone(double hz, double amplitude, std::size_t count, std::size_t phase = 0) {
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<std::int16_t>(
        std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * double(i + phase) / kTestRate)));
  return out;
}

struct SoundRead {
  bool opened = false;
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

inline SoundRead ReadSound(const std::filesystem::path& file) {
  SoundRead read;
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return read;
  read.opened = true;
  read.rate = info.samplerate;
  read.channels = info.channels;
  std::vector<std::int16_t> block(4096);
  for (;;) {
    const sf_count_t got = sf_readf_short(sound, block.data(), static_cast<sf_count_t>(block.size()));
    if (got <= 0) break;
    read.samples.insert(read.samples.end(), block.begin(), block.begin() + got);
  }
  sf_close(sound);
  return read;
}

// The root mean square of samples [from, from + count), 0..1 of full scale.
inline double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < from + count && i < s.size(); ++i, ++n) sum += double(s[i]) * s[i];
  return n == 0 ? 0 : std::sqrt(sum / double(n)) / 32768.0;
}

// The pitch of samples [from, from + count) from their upward zero crossings, in hertz.
inline double Pitch(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = from + 1; i < from + count && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  return crossings < 2 ? 0 : double(crossings - 1) * kTestRate / double(last - first);
}

// Where the sound first reaches `level` (RMS over 10 ms windows), in samples; -1 when never.
inline long long FirstLoud(const std::vector<std::int16_t>& s, double level) {
  constexpr std::size_t kWindow = kTestRate / 100;
  for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow / 4)
    if (Rms(s, at, kWindow) >= level) return static_cast<long long>(at);
  return -1;
}

// Where the sound last is at `level` (the end of the last such 10 ms window); -1 when never.
inline long long LastLoud(const std::vector<std::int16_t>& s, double level) {
  constexpr std::size_t kWindow = kTestRate / 100;
  long long last = -1;
  for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow / 4)
    if (Rms(s, at, kWindow) >= level) last = static_cast<long long>(at + kWindow);
  return last;
}

}  // namespace sv::testing
