/*
 * Runs recording jobs one at a time, in the order they were queued, on a single thread. Callers
 * fill in a Job and Push it; Loop takes it out under the mutex and Run carries it out with the
 * mutex released, so slow disk work doesn't hold up a caller. Results go back through Report and
 * wait for TakeReports. Because the order is kept, a file's Open runs before its Writes and its
 * Close after them, provided they were pushed that way.
 */
#include "files/recording/recording_worker.h"

#include <unistd.h>

#include <utility>

#include "files/recording/recording_names.h"
#include "files/recording/sound_file.h"

namespace sv {

// Lives in files_ from a successful Open until its Close; reportedFailure limits a file to one
// WriteFailed report.
struct RecordingWorker::OpenFile {
  std::filesystem::path final;
  std::unique_ptr<SoundFile> sound;
  bool reportedFailure = false;
};

// thread_ is the last member declared, so the mutex, the queue and the rest exist before Loop
// starts to use them.
RecordingWorker::RecordingWorker() : thread_([this](const std::stop_token& stop) { Loop(stop); }) {}

RecordingWorker::~RecordingWorker() {
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

bool RecordingWorker::Push(Job job, bool always) {
  {
    std::lock_guard lock(mutex_);
    // Both limits are checked before anything changes. With 1,439,500 samples waiting, a block of
    // 480 still fits the 1,440,000 allowed and one of 960 is refused. Jobs without samples are
    // held back by the job count alone.
    if (!always && (jobs_.size() >= kMaxQueuedJobs || queuedSamples_ + job.samples.size() > kMaxQueuedSamples))
      return false;
    queuedSamples_ += job.samples.size();
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

bool RecordingWorker::Open(std::uint64_t file, std::filesystem::path final, RecordingFormat format) {
  Job job;
  job.kind = Job::Kind::Open;
  job.file = file;
  job.path = std::move(final);
  job.format = format;
  return Push(std::move(job), false);
}

bool RecordingWorker::Write(std::uint64_t file, std::vector<std::int16_t> samples) {
  if (samples.empty()) return true;
  Job job;
  job.file = file;
  job.samples = std::move(samples);
  return Push(std::move(job), false);
}

void RecordingWorker::Close(std::uint64_t file) {
  Job job;
  job.kind = Job::Kind::Close;
  job.file = file;
  Push(std::move(job), true);
}

bool RecordingWorker::Tidy(std::filesystem::path folder, std::chrono::minutes longestFile) {
  Job job;
  job.kind = Job::Kind::Tidy;
  job.path = std::move(folder);
  job.longest = longestFile;
  return Push(std::move(job), false);
}

bool RecordingWorker::Retain(std::filesystem::path folder, RetentionLimits limits) {
  Job job;
  job.kind = Job::Kind::Retain;
  job.path = std::move(folder);
  job.limits = limits;
  return Push(std::move(job), false);
}

std::vector<RecordingReport> RecordingWorker::TakeReports() {
  std::lock_guard lock(mutex_);
  return std::exchange(reports_, {});
}

void RecordingWorker::Drain() {
  std::unique_lock lock(mutex_);
  // An empty queue isn't enough: the last job has left it while it is still running, which busy_
  // shows.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Takes the mutex itself, so it must not be called with the mutex held. Past the cap, new reports
// are dropped and the old ones kept.
void RecordingWorker::Report(RecordingReport report) {
  std::lock_guard lock(mutex_);
  // The loop collects these often; a loop that stopped collecting must not make them grow.
  if (reports_.size() < 1024) reports_.push_back(std::move(report));
}

void RecordingWorker::Loop(const std::stop_token& stop) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      idle_.notify_all();
      // A stop request ends the wait too, but the loop breaks only on an empty queue, so jobs
      // already queued still run.
      wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
      if (jobs_.empty()) break;  // asked to stop, and everything handed over has run
      job = std::move(jobs_.front());
      jobs_.pop_front();
      queuedSamples_ -= job.samples.size();
      // Set under the same lock as the pop, so Drain can't see an empty queue and an idle worker
      // while this job is in hand.
      busy_ = true;
    }
    Run(job);
  }
  // Files still open at the end are ended with what they hold.
  for (auto& [id, file] : files_) {
    const std::string error = file->sound->Finish(file->final);
    (void)error;
  }
  files_.clear();
  std::lock_guard lock(mutex_);
  busy_ = false;
  idle_.notify_all();
}

void RecordingWorker::Run(Job& job) {
  switch (job.kind) {
    case Job::Kind::Open: {
      std::error_code ec;
      // A failure here isn't fatal by itself; if Create then fails as well, this error is the one
      // reported, being the earlier cause.
      std::filesystem::create_directories(job.path.parent_path(), ec);
      std::string error;
      auto sound = SoundFile::Create(RecordingTempPath(job.path, ::getpid()), job.format, error);
      if (!sound) {
        Report({RecordingReport::Kind::OpenFailed, job.file, job.path, ec ? ec.message() : error});
        return;
      }
      files_[job.file] = std::make_unique<OpenFile>(OpenFile{job.path, std::move(sound)});
      return;
    }
    case Job::Kind::Write: {
      const auto it = files_.find(job.file);
      // The id is unknown when its Open failed or was refused, so later sound for it is dropped
      // without another report.
      if (it == files_.end()) return;
      OpenFile& file = *it->second;
      if (!file.sound->Write(job.samples) && !file.reportedFailure) {
        file.reportedFailure = true;
        Report({RecordingReport::Kind::WriteFailed, job.file, file.final, file.sound->Error()});
      }
      return;
    }
    case Job::Kind::Close: {
      const auto it = files_.find(job.file);
      if (it == files_.end()) return;
      OpenFile& file = *it->second;
      const std::int64_t frames = file.sound->Frames();
      const std::string error = file.sound->Finish(file.final);
      if (!error.empty() && !file.reportedFailure)
        Report({RecordingReport::Kind::WriteFailed, job.file, file.final, error});
      // Sent after a failure too, with the error filled in, so the kind alone doesn't tell that
      // the file is complete.
      Report({RecordingReport::Kind::Finished, job.file, file.final, error, frames});
      files_.erase(it);
      return;
    }
    case Job::Kind::Tidy: {
      const int removed = RemoveLeftTemps(job.path, job.longest);
      if (removed > 0) Report({RecordingReport::Kind::Tidied, 0, job.path, {}, 0, removed});
      return;
    }
    case Job::Kind::Retain:
      ApplyRetention(job.path, job.limits);
      return;
  }
}

}  // namespace sv
