#pragma once
// The one thread that encodes and writes recordings. The event loop hands it jobs through a
// bounded queue and never waits for it: a full queue refuses the job at once. What happened to
// the files comes back as reports, collected by the loop when it likes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/recording_settings.h"
#include "files/recording/recording_folder.h"

namespace sv {

class SoundFile;

struct RecordingReport {
  enum class Kind {
    OpenFailed,   // the file could not be made (folder not writable, disk full)
    WriteFailed,  // the file was cut short and kept as far as it was written whole
    Finished,     // the file is whole under its final name
    Tidied,       // temporaries of a killed run removed (count)
  };
  Kind kind = Kind::Finished;
  std::uint64_t file = 0;
  std::filesystem::path path;
  std::string error;
  std::int64_t frames = 0;
  int count = 0;
};

class RecordingWorker {
 public:
  // At most this much sound waits for the disk (samples), and this many jobs.
  static constexpr std::size_t kMaxQueuedSamples = std::size_t{30} * 48'000;
  static constexpr std::size_t kMaxQueuedJobs = 4096;

  RecordingWorker();
  // Writes out what is queued, finishes every open file, then ends.
  ~RecordingWorker();
  RecordingWorker(const RecordingWorker&) = delete;
  RecordingWorker& operator=(const RecordingWorker&) = delete;

  // Each is false, doing nothing, when the queue is full. A Close is always taken: an open file
  // must be ended however busy the disk is.
  bool Open(std::uint64_t file, std::filesystem::path final, RecordingFormat format);
  bool Write(std::uint64_t file, std::vector<std::int16_t> samples);
  void Close(std::uint64_t file);
  // Temporaries left by killed runs, then the limits: at start and now and then.
  bool Tidy(std::filesystem::path folder, std::chrono::minutes longestFile);
  bool Retain(std::filesystem::path folder, RetentionLimits limits);

  // The reports since the last call.
  std::vector<RecordingReport> TakeReports();
  // Waits until every job handed over so far has run (tests and benchmarks).
  void Drain();

 private:
  struct Job {
    enum class Kind { Open, Write, Close, Tidy, Retain } kind = Kind::Write;
    std::uint64_t file = 0;
    std::filesystem::path path;
    RecordingFormat format = RecordingFormat::Opus;
    std::vector<std::int16_t> samples;
    std::chrono::minutes longest{0};
    RetentionLimits limits;
  };
  struct OpenFile;

  bool Push(Job job, bool always);
  void Loop(const std::stop_token& stop);
  void Run(Job& job);
  void Report(RecordingReport report);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::size_t queuedSamples_ = 0;
  bool busy_ = false;
  std::vector<RecordingReport> reports_;
  // Touched by the worker thread alone.
  std::unordered_map<std::uint64_t, std::unique_ptr<OpenFile>> files_;
  std::jthread thread_;
};

}  // namespace sv
