#include "files/recording/sound_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "files/recording/audio_ring.h"

namespace sv {

namespace {

SoundFile& Self(void* user) { return *static_cast<SoundFile*>(user); }

SF_VIRTUAL_IO VirtualIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* user) -> sf_count_t { return Self(user).Length(); };
  io.seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t { return Self(user).Seek(offset, whence); };
  io.read = [](void* data, sf_count_t count, void* user) -> sf_count_t { return Self(user).Read(data, count); };
  io.write = [](const void* data, sf_count_t count, void* user) -> sf_count_t {
    return Self(user).WriteBytes(data, count);
  };
  io.tell = [](void* user) -> sf_count_t { return Self(user).Tell(); };
  return io;
}

int SfFormat(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case RecordingFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case RecordingFormat::Opus: break;
  }
  return SF_FORMAT_OGG | SF_FORMAT_OPUS;
}

}  // namespace

std::optional<std::chrono::milliseconds> RecordingLength(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return std::nullopt;
  sf_close(sound);
  if (info.samplerate <= 0) return std::nullopt;
  return std::chrono::milliseconds{info.frames * 1000 / info.samplerate};
}

std::unique_ptr<SoundFile> SoundFile::Create(const std::filesystem::path& temp, RecordingFormat format,
                                             std::string& error) {
  const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<SoundFile> file(new SoundFile(fd, temp, format));
  SF_INFO info{};
  info.samplerate = kRecordingRate;
  info.channels = 1;
  info.format = SfFormat(format);
  SF_VIRTUAL_IO io = VirtualIo();
  file->sound_ = sf_open_virtual(&io, SFM_WRITE, &info, file.get());
  // The library does not always fail the open when its header cannot be written (a full disk).
  if (file->sound_ == nullptr || file->failed_) {
    error = file->failed_ ? file->error_ : sf_strerror(nullptr);
    file->Discard();
    return nullptr;
  }
  file->whole_ = file->length_;
  return file;
}

SoundFile::~SoundFile() {
  // A file neither finished nor discarded (the worker stopped): it stays a temporary, which the
  // next start tidies.
  if (sound_ != nullptr) sf_close(sound_);
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t SoundFile::Length() { return length_; }

std::int64_t SoundFile::Seek(std::int64_t offset, int whence) {
  std::int64_t to = offset;
  if (whence == SEEK_CUR) to += position_;
  if (whence == SEEK_END) to += length_;
  if (to < 0) return -1;
  position_ = to;
  return position_;
}

std::int64_t SoundFile::Read(void* data, std::int64_t count) {
  const ssize_t got = ::pread(fd_, data, static_cast<std::size_t>(count), position_);
  if (got <= 0) return 0;
  position_ += got;
  return got;
}

std::int64_t SoundFile::WriteBytes(const void* data, std::int64_t count) {
  // After a failure only the bytes already on the disk may change (a header's sizes): nothing
  // past the whole part grows the file again.
  if (failed_ && position_ + count > whole_) return 0;
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, static_cast<const char*>(data) + done, static_cast<std::size_t>(count - done),
                                 position_ + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (!failed_) error_ = std::strerror(put < 0 ? errno : ENOSPC);
      failed_ = true;
      break;
    }
    done += put;
  }
  position_ += done;
  length_ = std::max(length_, position_);
  return done;
}

bool SoundFile::Write(std::span<const std::int16_t> samples) {
  if (failed_ || sound_ == nullptr) return false;
  const sf_count_t put = sf_writef_short(sound_, samples.data(), static_cast<sf_count_t>(samples.size()));
  if (!failed_ && put == static_cast<sf_count_t>(samples.size())) {
    frames_ += put;
    whole_ = length_;
    return true;
  }
  if (!failed_) {
    error_ = sf_strerror(sound_);
    failed_ = true;
  }
  return false;
}

void SoundFile::Close() {
  // Cut back before the library ends the file, so the sizes it writes into the header are
  // those of what stays.
  auto cutBack = [this] {
    if (failed_ && ::ftruncate(fd_, whole_) == 0) length_ = whole_;
  };
  cutBack();
  if (sound_ != nullptr) {
    sf_close(sound_);
    sound_ = nullptr;
  }
  cutBack();
  if (failed_ && format_ == RecordingFormat::Wav) MendWavSizes();
}

void SoundFile::MendWavSizes() {
  auto put32 = [this](std::int64_t at, std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return ::pwrite(fd_, bytes, 4, at) == 4;
  };
  unsigned char head[512];
  const ssize_t got = ::pread(fd_, head, sizeof head, 0);
  if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return;
  put32(4, static_cast<std::uint32_t>(length_ - 8));
  for (std::int64_t at = 12; at + 8 <= got;) {
    const std::uint32_t size =
        head[at + 4] | (head[at + 5] << 8) | (head[at + 6] << 16) | (std::uint32_t{head[at + 7]} << 24);
    if (std::memcmp(head + at, "data", 4) == 0) {
      put32(at + 4, static_cast<std::uint32_t>(std::max<std::int64_t>(0, length_ - (at + 8))));
      return;
    }
    at += 8 + std::int64_t{size} + (size & 1);
  }
}

std::string SoundFile::Finish(const std::filesystem::path& final) {
  Close();
  if (failed_ && frames_ == 0) {
    // Nothing was written whole: there is nothing to play, and no file is better than one that
    // does not open.
    const std::string error = error_;
    Discard();
    return error;
  }
  // Whole on the disk before it has its name: a crash after the rename finds the whole file.
  ::fsync(fd_);
  ::close(fd_);
  fd_ = -1;
  std::string error = error_;
  if (::rename(temp_.c_str(), final.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp_.c_str());
    if (error.empty()) error = why;
  }
  return error;
}

void SoundFile::Discard() {
  if (sound_ != nullptr) {
    sf_close(sound_);
    sound_ = nullptr;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

}  // namespace sv
