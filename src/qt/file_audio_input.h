#pragma once
// Raw sound from a file or a named pipe (--audio-input): signed 16-bit little-endian mono
// samples at 48 kHz, for a receiver whose audio arrives by another program, and for runs without
// a sound server. A pipe is read as its writer delivers; a plain file is read at the pace of
// real time, and its end is the input's end.

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "files/recording/audio_input.h"

namespace sv {

class FileAudioInput : public AudioInput {
 public:
  explicit FileAudioInput(std::filesystem::path file) : file_(std::move(file)) {}
  ~FileAudioInput() override { Stop(); }

  // The file is the input: the device asked for is not looked at.
  bool Start(const std::string& device, std::string& why) override;
  void Stop() override;
  bool Running() const override { return fd_ >= 0; }

 private:
  // Reads up to `limit` bytes that are there now; false at the end of a plain file.
  bool ReadSome(std::size_t limit);
  void Deliver();
  void Lose(const std::string& why);

  std::filesystem::path file_;
  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer pace_;
  QElapsedTimer started_;
  std::int64_t paced_ = 0;  // bytes of a plain file read so far
  std::vector<char> bytes_;
  std::vector<std::int16_t> samples_;
};

}  // namespace sv
