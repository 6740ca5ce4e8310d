#pragma once
// Each hit's sound, from the pre-roll before it to the post-roll after it, one file per hit. The
// recorder runs on the event loop and only moves samples: the input's samples go into the ring
// and to the files under way, and the worker encodes and writes them. Positions are the sound
// stream's own (sample counts), so a file lasts exactly as long as the sound it holds; the host's
// clock only says where in the stream a hit began and ended.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "core/recording_settings.h"
#include "files/recording/audio_input.h"
#include "files/recording/audio_ring.h"
#include "files/recording/recording_worker.h"
#include "platform/date_time.h"

namespace sv {

// What the recorder needs of a hit.
struct RecordingHit {
  std::uint64_t serial = 0;
  DateTime start;
  std::chrono::milliseconds began{0};    // host clock
  std::chrono::milliseconds tunedAt{0};  // host clock: nothing from before this is kept
  int channel = 0;
  std::int64_t freqHz = 0;
};

class Recorder {
 public:
  using Clock = std::function<std::chrono::milliseconds()>;
  using Log = std::function<void(const std::string&)>;

  Recorder(Clock clock, Log log);
  // Files under way are ended with what they hold.
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Where the sound comes from (the recorder starts with none); it must outlive the recorder or
  // be replaced before it goes.
  void SetInput(AudioInput& input);
  // Takes new settings: starts or stops the input, tidies the folder when recording is on.
  void Apply(const RecordingSettings& settings);
  const RecordingSettings& Settings() const { return settings_; }

  // A hit begins: its file starts (once per hit); the name its file has, empty when none is
  // made (recording off, no input).
  std::string Begin(const RecordingHit& hit);
  // The hit ends: the file goes on for the post-roll. Its (first) file's name, or empty.
  std::string End(std::uint64_t serial);

  // The input runs while a level meter looks at it, recording on or not.
  void Monitor(bool on);

  // Exit: every file under way ends where the sound has reached, and is whole on the disk
  // before this returns; the input stops.
  void Stop();

  // The input's side.
  void Feed(std::span<const std::int16_t> samples);
  void InputLost(const std::string& why);

  // The worker's reports, turned into log lines (once per outage).
  void Collect();

  // The loudest sample of the latest block, 0..1: the dialog's level meter.
  double Level() const { return level_; }
  bool InputRunning() const { return input_->Running(); }
  std::size_t OpenFiles() const { return takes_.size(); }
  RecordingWorker& Worker() { return worker_; }

  // The zone offset of a local date-time; tests put a fixed zone here.
  std::function<int(DateTime)> utcOffsetMinutes = UtcOffsetMinutes;

 private:
  struct Take {
    std::string name;       // the first file's name
    std::string baseName;   // without the extension, for later parts
    RecordingHit hit;
    std::uint64_t file = 0;  // the worker's file
    int part = 1;
    std::int64_t fileStart = 0;  // stream position of the present file's first sample
    std::int64_t next = 0;       // the next stream position to send
    std::int64_t end = -1;       // where the file stops; -1 while the hit lasts
  };

  bool EnsureInput();
  std::int64_t PositionAt(std::chrono::milliseconds host) const;
  std::int64_t LongestFile() const;
  bool OpenFile(Take& take);
  void Send(Take& take, std::span<const std::int16_t> block, std::int64_t blockStart);
  void Finish(Take& take);
  std::string PartName(const Take& take) const;
  std::filesystem::path FolderPath() const;

  NoAudioInput noInput_;
  AudioInput* input_ = &noInput_;
  Clock clock_;
  Log log_;
  RecordingSettings settings_;
  AudioRing ring_{0};
  // Where the stream stood at the latest block, and when that block arrived.
  bool anchored_ = false;
  std::int64_t anchorPosition_ = 0;
  std::chrono::milliseconds anchorHost_{0};
  std::map<std::uint64_t, Take> takes_;  // by hit serial
  // Names given to hits that ended, for the hit log's row (a few: the End asks right away).
  struct Ended {
    std::uint64_t serial = 0;
    std::uint64_t file = 0;
    std::string name;
  };
  std::deque<Ended> ended_;
  std::uint64_t nextFile_ = 1;
  double level_ = 0;
  bool inputFailing_ = false;
  bool monitoring_ = false;
  bool queueFull_ = false;
  bool diskFailing_ = false;
  std::uint64_t finishedSinceRetain_ = 0;
  RecordingWorker worker_;
};

}  // namespace sv
