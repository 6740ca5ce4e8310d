#pragma once
// Listening to the hits of the Hits window: a row's recording played and stopped again, or a
// channel's recordings one after the other, oldest first; and the Recording column's text (the
// file's length, "missing" for one that is gone). Names from the log are looked up inside the
// recordings folder only.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/app.h"
#include "ui/hits_window.h"
#include "ui/sound_player.h"

namespace sv {

class HitPlayback {
 public:
  HitPlayback(App& app, HitsWindow& hits);
  HitPlayback(const HitPlayback&) = delete;
  HitPlayback& operator=(const HitPlayback&) = delete;

  void SetPlayer(SoundPlayer& player);
  void ClearPlayer() { SetPlayer(noPlayer_); }

  // Space or the play button: plays the row's recording, or stops what plays.
  void Toggle(std::size_t viewRow);
  // "Play this channel's hits in order": the row's channel, every recording shown, oldest first.
  void PlayChannel(std::size_t viewRow);
  void Stop();
  bool Playing() const { return player_->Playing(); }
  // The file now playing; empty when none.
  const std::filesystem::path& Now() const { return now_; }

  // The Recording column: the length, "missing", "recording" while this run still writes it.
  std::string Text(const HitRow& row, std::string_view audio);

  Label Status{"HitPlayStatus"};

 private:
  std::optional<std::filesystem::path> FileOf(std::string_view audio) const;
  void PlayNext();

  App& app_;
  HitsWindow& hits_;
  NoSoundPlayer noPlayer_;
  SoundPlayer* player_ = &noPlayer_;
  std::deque<std::filesystem::path> queue_;
  std::filesystem::path now_;
  // Lengths of the files looked at, by name: the column is drawn often. Bounded.
  std::map<std::string, std::chrono::milliseconds, std::less<>> lengths_;
};

}  // namespace sv
