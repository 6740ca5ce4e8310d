#pragma once
// Where the recorder's sound comes from: the sound server's input (Qt Multimedia) or raw samples
// from a file or named pipe. An input delivers signed 16-bit mono samples at kRecordingRate on
// the event loop's thread, as they arrive.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace sv {

class AudioInput {
 public:
  virtual ~AudioInput() = default;

  // Starts reading `device` (empty: the default input); false, with `why`, when it cannot.
  virtual bool Start(const std::string& device, std::string& why) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;

  // Set by the recorder: new samples, and the input gone while it ran (a device unplugged).
  std::function<void(std::span<const std::int16_t>)> onSamples;
  std::function<void(const std::string& why)> onLost;
};

// A program built or run without a sound input.
class NoAudioInput : public AudioInput {
 public:
  bool Start(const std::string&, std::string& why) override {
    why = "no sound input in this run";
    return false;
  }
  void Stop() override {}
  bool Running() const override { return false; }
};

}  // namespace sv
