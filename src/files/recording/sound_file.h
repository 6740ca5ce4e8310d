#pragma once
// One recording being written through libsndfile, under its temporary name until it is whole.
// A disk that fills (or a write that fails otherwise) does not spoil what is already there: the
// file is cut back to the end of the last write that went through whole, so it stays playable.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/recording_settings.h"

struct sf_private_tag;

namespace sv {

// How long a recording plays; nothing when it is not there or does not open.
std::optional<std::chrono::milliseconds> RecordingLength(const std::filesystem::path& file);

class SoundFile {
 public:
  // Creates `temp` (which must not exist) for mono 16-bit sound at kRecordingRate; nothing, with
  // `error` set, when it cannot be made.
  static std::unique_ptr<SoundFile> Create(const std::filesystem::path& temp, RecordingFormat format,
                                           std::string& error);
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Appends samples; false once a write has failed (later ones are not tried).
  bool Write(std::span<const std::int16_t> samples);
  // Ends the file and gives it its final name; a file cut short by a failed write is still ended
  // and named. The error of the first failure (empty when none), or of the rename.
  std::string Finish(const std::filesystem::path& final);
  // Removes the temporary without naming it (a file that holds nothing).
  void Discard();

  std::int64_t Frames() const { return frames_; }
  const std::string& Error() const { return error_; }

  // The descriptor's side, called by libsndfile's virtual I/O.
  std::int64_t Length();
  std::int64_t Seek(std::int64_t offset, int whence);
  std::int64_t Read(void* data, std::int64_t count);
  std::int64_t WriteBytes(const void* data, std::int64_t count);
  std::int64_t Tell() const { return position_; }

 private:
  SoundFile(int fd, std::filesystem::path temp, RecordingFormat format)
      : fd_(fd), temp_(std::move(temp)), format_(format) {}
  void Close();
  // A WAV file cut back: its header's sizes made those of what stays.
  void MendWavSizes();

  int fd_ = -1;
  std::filesystem::path temp_;
  RecordingFormat format_;
  sf_private_tag* sound_ = nullptr;
  std::int64_t position_ = 0;
  std::int64_t length_ = 0;
  // The file's length after the last sample write that went through whole.
  std::int64_t whole_ = 0;
  std::int64_t frames_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace sv
