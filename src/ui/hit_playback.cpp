/*
 * Plays recordings from a queue, one file at a time, and supplies the text of the Recording
 * column. Toggle queues one file and PlayChannel a whole channel; both then call PlayNext, which
 * also runs whenever the player reports that a file has finished. Stop empties the queue, so
 * nothing follows the file it cuts off.
 */
#include "ui/hit_playback.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "files/recording/recording_names.h"
#include "files/recording/sound_file.h"

namespace sv {

namespace {

constexpr std::size_t kLengthsKept = 4096;

std::string LengthText(std::chrono::milliseconds length) {
  // Rounded to tenths before splitting, so 59960 ms carries over to "1:00.0" and never reads
  // "0:60.0".
  const auto tenths = (length.count() + 50) / 100;
  return fmt::format("{}:{:02}.{}", tenths / 600, tenths / 10 % 60, tenths % 10);
}

}  // namespace

HitPlayback::HitPlayback(App& app, HitsWindow& hits) : app_(app), hits_(hits) {
  hits_.recordingText = [this](const HitRow& row, std::string_view audio) { return Text(row, audio); };
}

void HitPlayback::SetPlayer(SoundPlayer& player) {
  player_->Stop();
  // Without its callback the outgoing player can no longer advance the queue.
  player_->onFinished = nullptr;
  player_ = &player;
  player_->onFinished = [this] { PlayNext(); };
}

std::optional<std::filesystem::path> HitPlayback::FileOf(std::string_view audio) const {
  if (audio.empty()) return std::nullopt;
  return RecordingPath(app_.Recording.Folder(), audio);
}

std::string HitPlayback::Text(const HitRow& row, std::string_view audio) {
  if (audio.empty()) return {};
  // Only lengths that were found are kept, so a file that appears later is picked up at the next
  // call.
  if (const auto known = lengths_.find(audio); known != lengths_.end()) return LengthText(known->second);
  const auto file = FileOf(audio);
  const auto length = file ? RecordingLength(*file) : std::nullopt;
  // This run's file is written after the hit's post-roll: until then it is not missing.
  if (!length) {
    // A 5 s hit from 10:00:00 with a 2000 ms post-roll reads "recording" until 10:00:17. Rows from
    // the log have serial 0 and read "missing" at once.
    const auto written = row.start + row.duration + std::chrono::milliseconds{app_.Recording.postrollMs} +
                         std::chrono::seconds{10};
    return row.serial != 0 && (row.running || app_.host.Now() < written) ? "recording" : "missing";
  }
  if (lengths_.size() >= kLengthsKept) lengths_.clear();
  lengths_[std::string(audio)] = *length;
  return LengthText(*length);
}

void HitPlayback::Toggle(std::size_t viewRow) {
  if (player_->Playing() || !queue_.empty()) {
    Stop();
    return;
  }
  if (viewRow >= hits_.RowCount()) return;
  const std::string_view audio = hits_.RowAudio(viewRow);
  if (audio.empty()) {
    Status.SetCaption("This hit has no recording");
    return;
  }
  const auto file = FileOf(audio);
  // A file whose length cannot be read counts as missing, as in Text.
  if (!file || !RecordingLength(*file)) {
    Status.SetCaption("Recording missing: " + std::string(audio));
    return;
  }
  queue_ = {*file};
  PlayNext();
}

void HitPlayback::PlayChannel(std::size_t viewRow) {
  Stop();
  if (viewRow >= hits_.RowCount()) return;
  const int channel = hits_.Row(viewRow).channel;
  std::vector<std::pair<DateTime, std::filesystem::path>> found;
  for (std::size_t i = 0; i < hits_.RowCount(); ++i) {
    const HitRow& row = hits_.Row(i);
    if (row.channel != channel) continue;
    if (const auto file = FileOf(hits_.RowAudio(i)); file && RecordingLength(*file)) found.emplace_back(row.start, *file);
  }
  // The window may be sorted by another column, so time order is made here; hits with the same
  // start keep their order in the window.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [start, file] : found) queue_.push_back(std::move(file));
  if (queue_.empty()) {
    Status.SetCaption(fmt::format("No recordings of channel {:03d}", channel));
    return;
  }
  PlayNext();
}

void HitPlayback::Stop() {
  // Emptied before the player stops, so a finish reported during the stop would find nothing to
  // play.
  queue_.clear();
  now_.clear();
  player_->Stop();
  Status.SetCaption("");
}

void HitPlayback::PlayNext() {
  now_.clear();
  while (!queue_.empty()) {
    const std::filesystem::path file = std::move(queue_.front());
    queue_.pop_front();
    std::string why;
    // A file that fails is passed over, and its message lasts only if no later file starts.
    if (player_->Play(file, why)) {
      now_ = file;
      Status.SetCaption("Playing " + file.filename().string() +
                        (queue_.empty() ? std::string() : fmt::format(" ({} more)", queue_.size())));
      return;
    }
    Status.SetCaption("Not played: " + file.filename().string() + " (" + why + ")");
  }
}

}  // namespace sv
