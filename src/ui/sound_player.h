#pragma once
// What plays a recording: the desktop's is Qt Multimedia's player; a run without one plays
// nothing.

#include <filesystem>
#include <functional>
#include <string>

namespace sv {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing `file`; false, with `why`, when it cannot.
  virtual bool Play(const std::filesystem::path& file, std::string& why) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  // Set by the playback: the file played to its end.
  std::function<void()> onFinished;
};

class NoSoundPlayer : public SoundPlayer {
 public:
  bool Play(const std::filesystem::path&, std::string& why) override {
    why = "no sound output in this run";
    return false;
  }
  void Stop() override {}
  bool Playing() const override { return false; }
};

}  // namespace sv
