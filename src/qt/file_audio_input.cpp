/*
 * Turns the bytes of a pipe or a plain file into 16-bit samples for onSamples. A socket notifier
 * drives the reading of a pipe and a timer that of a plain file; both go through ReadSome, which
 * gathers bytes, and Deliver, which hands on the whole samples. The open descriptor is the running
 * state, and Stop returns the object to where Start can be called again.
 */
#include "qt/file_audio_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace sv {

namespace {

// A second of sound at most in one go: a late loop catches up without one long stall.
constexpr std::size_t kMostBytes = 48'000 * 2;

}  // namespace

bool FileAudioInput::Start(const std::string&, std::string& why) {
  if (fd_ >= 0) return true;
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    why = file_.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool pipe = S_ISFIFO(st.st_mode);
  // A pipe is opened for writing too, so that its writer can come and go without the pipe
  // reading as ended (and waking the loop) in between.
  fd_ = ::open(file_.c_str(), (pipe ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    why = file_.string() + ": " + std::strerror(errno);
    return false;
  }
  // Drops an odd byte left from an earlier run, which would shift the byte pairs of this one.
  bytes_.clear();
  if (pipe) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      ReadSome(kMostBytes);
      Deliver();
    });
  } else {
    paced_ = 0;
    started_.start();
    pace_.setInterval(20);
    // The timer outlives a Stop, so without this a second Start would leave two handlers reading
    // on each tick.
    QObject::disconnect(&pace_, nullptr, nullptr, nullptr);
    QObject::connect(&pace_, &QTimer::timeout, [this] {
      // 48 samples of 2 bytes make 96 bytes a millisecond. At 100 ms with 1920 bytes read, 9600 -
      // 1920 = 7680 are due.
      const auto due = static_cast<std::int64_t>(started_.elapsed()) * 96 - paced_;
      if (due <= 0) return;
      const bool more = ReadSome(std::min<std::size_t>(kMostBytes, static_cast<std::size_t>(due)));
      Deliver();
      if (!more) Lose("end of " + file_.string());
    });
    pace_.start();
  }
  return true;
}

void FileAudioInput::Stop() {
  // The notifier goes before the descriptor it watches is closed.
  notifier_.reset();
  pace_.stop();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileAudioInput::ReadSome(std::size_t limit) {
  char block[8192];
  std::size_t got = 0;
  while (fd_ >= 0 && got < limit) {
    const ssize_t n = ::read(fd_, block, std::min(sizeof block, limit - got));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return false;
    // Nothing to read just now is no end; other errors are reported like one.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    bytes_.insert(bytes_.end(), block, block + n);
    got += static_cast<std::size_t>(n);
    paced_ += n;
  }
  return true;
}

void FileAudioInput::Deliver() {
  const std::size_t whole = bytes_.size() / 2;
  if (whole == 0) return;
  samples_.resize(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    const auto lo = static_cast<std::uint8_t>(bytes_[2 * i]);
    const auto hi = static_cast<std::uint8_t>(bytes_[2 * i + 1]);
    // Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1.
    samples_[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  // An odd last byte stays as the first half of the next sample.
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(whole * 2));
  if (onSamples) onSamples(samples_);
}

void FileAudioInput::Lose(const std::string& why) {
  // Stopped first, so Running() is already false when onLost hears of it.
  Stop();
  if (onLost) onLost(why);
}

}  // namespace sv
