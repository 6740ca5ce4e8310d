/*
 * Records the sound of each hit to files of its own, starting a little before the hit and ending a
 * little after it. Begin opens a take and fills it from the ring; Feed then passes each new block
 * to the ring and to the open takes, and closes those that have reached their end. Starts and ends
 * are sample positions in the ring's stream, tied to the host clock by an anchor that Feed renews.
 * File work goes to the worker under a file number, and its reports come back through Collect,
 * which Feed and Stop call.
 */
#include "files/recording/recorder.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "files/recording/recording_names.h"

namespace sv {

namespace {

constexpr std::int64_t kPerMs = kRecordingRate / 1000;
// Names of ended hits kept for the hit log's question, which comes right after the end.
constexpr std::size_t kEndedNames = 16;
// The limits are applied after this many files (and at start), not after each: a folder of a
// month's files is not listed every ten seconds.
constexpr std::uint64_t kFilesPerRetain = 30;

}  // namespace

Recorder::Recorder(Clock clock, Log log) : clock_(std::move(clock)), log_(std::move(log)) {}

// Swapping in noInput_ clears the callbacks that hold `this`, so the real input must still exist
// at this point.
Recorder::~Recorder() {
  for (auto& [serial, take] : takes_) worker_.Close(take.file);
  SetInput(noInput_);
}

// The old input is stopped and loses its callbacks before the switch, so it cannot feed samples
// into the new stream.
void Recorder::SetInput(AudioInput& input) {
  input_->Stop();
  input_->onSamples = nullptr;
  input_->onLost = nullptr;
  input_ = &input;
  input_->onSamples = [this](std::span<const std::int16_t> samples) { Feed(samples); };
  input_->onLost = [this](const std::string& why) { InputLost(why); };
  anchored_ = false;
}

// Runs the input for the level alone, even with recording off. Turning it off leaves the input
// running when recording needs it.
void Recorder::Monitor(bool on) {
  monitoring_ = on;
  if (on) {
    std::string why;
    if (!input_->Running() && input_->Start(settings_.device, why)) anchored_ = false;
  } else if (!settings_.enabled) {
    input_->Stop();
  }
  level_ = 0;
}

void Recorder::Stop() {
  while (!takes_.empty()) {
    Take& take = takes_.begin()->second;
    // Ending at what is already written skips the post-roll, as no more samples will come.
    take.end = take.next;
    Finish(take);
  }
  input_->Stop();
  // Drained first, so that Collect sees the reports on the files just closed.
  worker_.Drain();
  Collect();
}

std::filesystem::path Recorder::FolderPath() const { return settings_.Folder(); }

// In samples: 10 minutes are 10 * 60 * 48,000 = 28,800,000.
std::int64_t Recorder::LongestFile() const { return std::int64_t{settings_.maxMinutes} * 60 * kRecordingRate; }

void Recorder::Apply(const RecordingSettings& settings) {
  const bool inputChanged = settings.device != settings_.device || settings.enabled != settings_.enabled;
  settings_ = settings;
  // The ring holds just the pre-roll: 500 ms make 24,000 samples.
  ring_ = AudioRing(static_cast<std::size_t>(settings_.prerollMs) * kPerMs);
  anchored_ = false;
  if (!settings_.enabled) {
    for (auto& [serial, take] : takes_) worker_.Close(take.file);
    takes_.clear();
    if (!monitoring_) input_->Stop();
    return;
  }
  // EnsureInput leaves a running input alone, so only a stop here makes it start on the new
  // device.
  if (inputChanged) input_->Stop();
  inputFailing_ = false;
  worker_.Tidy(FolderPath(), std::chrono::minutes{settings_.maxMinutes});
  // Widened before the shift from MiB to bytes, since 4096 MiB is already 2^32.
  worker_.Retain(FolderPath(), {settings_.keepDays, std::uint64_t(settings_.keepMib) << 20});
  EnsureInput();
}

bool Recorder::EnsureInput() {
  if (input_->Running()) return true;
  std::string why;
  if (input_->Start(settings_.device, why)) {
    if (inputFailing_) log_("Recording: sound input back");
    inputFailing_ = false;
    anchored_ = false;
    return true;
  }
  // Once per outage: the next hit tries again without filling the log.
  if (!inputFailing_)
    log_(settings_.device.empty() ? fmt::format("Recording: no default sound input ({})", why)
                                  : fmt::format("Recording: no sound input \"{}\" ({})", settings_.device, why));
  inputFailing_ = true;
  return false;
}

// The stream position that matches a host time, at 48 samples a millisecond: 250 ms before the
// anchor is 12,000 samples earlier. A later time gives a position still to come, which End uses
// for the post-roll.
std::int64_t Recorder::PositionAt(std::chrono::milliseconds host) const {
  if (!anchored_) return ring_.End();
  return anchorPosition_ + (host - anchorHost_).count() * kPerMs;
}

std::string Recorder::PartName(const Take& take) const {
  return RecordingName(take.hit.start, utcOffsetMinutes(take.hit.start), take.hit.channel, take.hit.freqHz,
                       settings_.format, take.part);
}

bool Recorder::OpenFile(Take& take) {
  // A new number for each part, so a late report on an earlier part cannot match this one.
  take.file = nextFile_++;
  const auto path = RecordingPath(FolderPath(), PartName(take));
  return path && worker_.Open(take.file, *path, settings_.format);
}

// Returns the name of the hit's first file, or an empty one when nothing is recorded. Asking again
// for a serial under way gives the same name and opens nothing.
std::string Recorder::Begin(const RecordingHit& hit) {
  if (const auto it = takes_.find(hit.serial); it != takes_.end()) return it->second.name;
  if (!settings_.enabled || FolderPath().empty() || !EnsureInput()) return {};
  Take take;
  take.hit = hit;
  take.name = PartName(take);
  // The pre-roll, but nothing from before the radio was tuned here (another channel's sound)
  // and nothing the ring no longer holds.
  const std::int64_t wanted = std::max(PositionAt(hit.began) - std::int64_t{settings_.prerollMs} * kPerMs,
                                       PositionAt(hit.tunedAt));
  // With the anchor at 480,000 for 10,000 ms, a hit at 9,900, 500 ms of pre-roll and tuning at
  // 9,600, the choice is between 451,200 and 460,800; the later one wins and the file starts 400
  // ms back.
  take.fileStart = std::clamp(wanted, ring_.Oldest(), ring_.End());
  take.next = take.fileStart;
  if (!OpenFile(take)) {
    if (!queueFull_) log_("Recording: the disk does not keep up; a hit goes unrecorded");
    queueFull_ = true;
    return {};
  }
  std::vector<std::int16_t> preroll;
  ring_.CopyFrom(take.fileStart, preroll);
  // The next block starts at this same position, so pre-roll and live sound join without a gap or
  // a repeat.
  take.next = ring_.End();
  if (!worker_.Write(take.file, std::move(preroll))) {
    worker_.Close(take.file);
    if (!queueFull_) log_("Recording: the disk does not keep up; a hit goes unrecorded");
    queueFull_ = true;
    return {};
  }
  const std::string name = take.name;
  takes_.emplace(hit.serial, std::move(take));
  return name;
}

std::string Recorder::End(std::uint64_t serial) {
  const auto it = takes_.find(serial);
  if (it == takes_.end()) {
    for (const Ended& ended : ended_)
      if (ended.serial == serial) return ended.name;
    return {};
  }
  Take& take = it->second;
  // A negative end means the hit is still on. It is set only once, so a second call does not
  // lengthen the post-roll.
  if (take.end < 0) take.end = PositionAt(clock_()) + std::int64_t{settings_.postrollMs} * kPerMs;
  // Copied because Finish destroys the take.
  const std::string name = take.name;
  if (take.next >= take.end) Finish(take);
  return name;
}

void Recorder::Finish(Take& take) {
  worker_.Close(take.file);
  ended_.push_back({take.hit.serial, take.file, take.name});
  if (ended_.size() > kEndedNames) ended_.pop_front();
  if (++finishedSinceRetain_ >= kFilesPerRetain) {
    finishedSinceRetain_ = 0;
    worker_.Retain(FolderPath(), {settings_.keepDays, std::uint64_t(settings_.keepMib) << 20});
  }
  // Must stay last: `take` refers into the map and is gone after this.
  takes_.erase(take.hit.serial);
}

// Writes the take's share of a block, cut at its end and at the longest file. With 1,000 samples
// of room left, a block of 1,024 puts 1,000 in this part and 24 in the next. take.next must not
// lie before blockStart, or `from` would point ahead of the block.
void Recorder::Send(Take& take, std::span<const std::int16_t> block, std::int64_t blockStart) {
  while (take.next < blockStart + static_cast<std::int64_t>(block.size())) {
    std::int64_t until = blockStart + static_cast<std::int64_t>(block.size());
    if (take.end >= 0) until = std::min(until, take.end);
    until = std::min(until, take.fileStart + LongestFile());
    if (until > take.next) {
      const auto from = block.begin() + (take.next - blockStart);
      if (!worker_.Write(take.file, std::vector<std::int16_t>(from, from + (until - take.next)))) {
        if (!queueFull_) log_(fmt::format("Recording: the disk does not keep up; {} cut short", take.name));
        queueFull_ = true;
        // Makes Feed finish the take right after this return.
        take.end = take.next;
        return;
      }
      take.next = until;
    }
    if (take.end >= 0 && take.next >= take.end) return;
    if (take.next >= take.fileStart + LongestFile()) {
      // A hit longer than the longest file goes on in the next part.
      worker_.Close(take.file);
      ++take.part;
      take.fileStart = take.next;
      if (!OpenFile(take)) {
        take.end = take.next;
        return;
      }
    }
  }
}

void Recorder::Feed(std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  int peak = 0;
  // Widened to int because 32768, the size of the lowest sample, does not fit 16 bits.
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
  level_ = peak / 32768.0;
  if (!settings_.enabled) return;
  // Read before the push, which moves End() past this block.
  const std::int64_t blockStart = ring_.End();
  ring_.Push(samples);
  anchored_ = true;
  anchorPosition_ = ring_.End();
  // The newest sample is taken to be as old as this call, which ties its position to the host
  // clock.
  anchorHost_ = clock_();

  for (auto it = takes_.begin(); it != takes_.end();) {
    Take& take = it->second;
    ++it;  // Finish erases the take
    Send(take, samples, blockStart);
    if (take.end >= 0 && take.next >= take.end) Finish(take);
  }
  Collect();
}

void Recorder::InputLost(const std::string& why) {
  log_(fmt::format("Recording: sound input lost ({}); files under way ended", why));
  while (!takes_.empty()) {
    Take& take = takes_.begin()->second;
    take.end = take.next;
    Finish(take);
  }
  input_->Stop();
  anchored_ = false;
  // Drops the held sound but keeps counting from the same position.
  ring_.Restart(ring_.End());
  // The loss is logged already, so a failed restart stays quiet and a successful one logs the
  // return.
  inputFailing_ = true;
}

void Recorder::Collect() {
  for (const RecordingReport& report : worker_.TakeReports()) {
    switch (report.kind) {
      case RecordingReport::Kind::OpenFailed:
      case RecordingReport::Kind::WriteFailed:
        // Once per outage: a full disk must not push every other line out of the log.
        if (!diskFailing_)
          log_(fmt::format("Recording {}: {} ({})",
                           report.kind == RecordingReport::Kind::OpenFailed ? "not written" : "cut short",
                           report.path.string(), report.error));
        diskFailing_ = true;
        if (report.kind == RecordingReport::Kind::OpenFailed) {
          // No file was made: the hit's row names none.
          for (auto it = takes_.begin(); it != takes_.end(); ++it)
            if (it->second.file == report.file) {
              // End now finds the serial nowhere and returns an empty name.
              takes_.erase(it);
              break;
            }
          // The hit may have ended before this report arrived, so its kept name is cleared too.
          for (Ended& ended : ended_)
            if (ended.file == report.file) ended.name.clear();
        }
        break;
      case RecordingReport::Kind::Finished:
        // A file finished without error ends the outage, so the next failure is logged again.
        if (report.error.empty()) {
          diskFailing_ = false;
          queueFull_ = false;
        }
        break;
      case RecordingReport::Kind::Tidied:
        log_(fmt::format("Recording: {} unfinished file{} of an earlier run removed", report.count,
                         report.count == 1 ? "" : "s"));
        break;
    }
  }
}

}  // namespace sv
