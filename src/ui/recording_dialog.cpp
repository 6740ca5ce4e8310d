/*
 * Edits the recording settings and shows the input's level live meanwhile. Open loads the
 * settings, switches on the recorder's monitoring and starts the timer that drives ShowLevel;
 * Close undoes all of this, and both buttons end there. Ok works on a copy of the settings and
 * hands it to the application and the recorder only once every entry has passed.
 */
#include "ui/recording_dialog.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace sv {

namespace {

// Stands at position 0 of the list, which Ok stores as an empty device name.
constexpr const char* kDefaultInput = "(system default)";

// The whole text must be one number within the range: an empty box, "12ms", a leading space or a
// number too big for an int gives nothing, which keeps a bad entry apart from a real 0.
std::optional<int> Number(const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

RecordingDialog::RecordingDialog(App& app, Recorder& recorder)
    : LevelTimer(app.host, "RecLevelTimer"), app_(app), recorder_(recorder) {
  window.SetCaption("Recording");
  window.SetBounds({2400, 1800, 6600, 6000});
  EnabledChk.SetCaption("Record each hit");
  DeviceCaption.SetCaption("Input");
  LevelCaption.SetCaption("Input level");
  FormatCaption.SetCaption("Format");
  // The order must match RecordingFormat, since positions are cast to it and back.
  for (const char* name : {"Opus", "FLAC", "WAV"}) FormatList.AddItem(name);
  PrerollCaption.SetCaption("Before the hit (ms)");
  PostrollCaption.SetCaption("After the hit (ms)");
  FolderCaption.SetCaption("Folder");
  KeepDaysCaption.SetCaption("Keep at most (days)");
  KeepMibCaption.SetCaption("Keep at most (MiB)");
  MaxMinutesCaption.SetCaption("Longest file (minutes)");
  OKCmd.SetCaption("OK");
  OKCmd.SetBackColor({255, 255, 0});
  CanCmd.SetCaption("Cancel");

  OKCmd.onClick = [this] { Ok(); };
  CanCmd.onClick = [this] { Close(); };
  window.onClose = [this] { Close(); };
  LevelTimer.SetInterval(std::chrono::milliseconds{100});
  LevelTimer.onTimer = [this] { ShowLevel(); };
}

void RecordingDialog::Load() {
  const RecordingSettings& s = app_.Recording;
  EnabledChk.SetValue(s.enabled ? 1 : 0);
  DeviceList.Clear();
  DeviceList.AddItem(kDefaultInput);
  // Position 0 also means that the stored device has not been found, which the test after the loop
  // relies on.
  int chosen = 0;
  if (listInputs)
    for (const std::string& name : listInputs()) {
      DeviceList.AddItem(name);
      if (name == s.device) chosen = DeviceList.ListCount() - 1;
    }
  // A device that is not plugged in now stays chosen.
  if (!s.device.empty() && chosen == 0) {
    DeviceList.AddItem(s.device + " (not present)");
    chosen = DeviceList.ListCount() - 1;
  }
  DeviceList.SetListIndex(chosen);
  FormatList.SetListIndex(static_cast<int>(s.format));
  PrerollTxt.SetText(std::to_string(s.prerollMs));
  PostrollTxt.SetText(std::to_string(s.postrollMs));
  // Shows the folder in effect, which may be the default, not the raw setting; Ok turns the
  // default back into an empty setting.
  FolderTxt.SetText(s.Folder());
  KeepDaysTxt.SetText(std::to_string(s.keepDays));
  KeepMibTxt.SetText(std::to_string(s.keepMib));
  MaxMinutesTxt.SetText(std::to_string(s.maxMinutes));
  Problem.SetCaption("");
}

void RecordingDialog::Open() {
  Load();
  recorder_.Monitor(true);
  LevelTimer.Start();
  // Shows a level at once instead of waiting 100 ms for the first tick.
  ShowLevel();
  window.Show();
}

void RecordingDialog::ShowModal() {
  Open();
  app_.host.RunModal([this] { return !window.Visible(); });
}

void RecordingDialog::ShowLevel() {
  // In decibels below full scale, from -60 up: the way a level meter moves.
  const double peak = recorder_.Level();
  // Silence has no logarithm, so a peak of 0 counts as -60.
  const double db = peak > 0 ? 20 * std::log10(peak) : -60;
  // Maps -60 to 0 dB onto 0 to 100: a peak of 0.1 is -20 dB, and 40 * 100 / 60 rounds to 67.
  LevelBar.SetValue(static_cast<int>(std::lround(std::clamp(db + 60, 0.0, 60.0) * 100 / 60)));
  LevelCaption.SetCaption(recorder_.InputRunning() ? fmt::format("Input level ({:.0f} dBFS)", std::max(db, -60.0))
                                                   : "Input level (no input)");
}

void RecordingDialog::Ok() {
  RecordingSettings s = app_.Recording;
  const auto preroll = Number(PrerollTxt.Text(), 0, 60'000);
  const auto postroll = Number(PostrollTxt.Text(), 0, 60'000);
  const auto days = Number(KeepDaysTxt.Text(), 1, 36'500);
  const auto mib = Number(KeepMibTxt.Text(), 1, 1 << 30);
  const auto minutes = Number(MaxMinutesTxt.Text(), 1, 24 * 60);
  if (!preroll || !postroll || !days || !mib || !minutes || FolderTxt.Text().empty()) {
    // One message covers every limit; the dialog stays open and no setting has changed.
    Problem.SetCaption("Times 0 to 60000 ms, days 1 to 36500, MiB from 1, minutes 1 to 1440, and a folder");
    return;
  }
  s.enabled = EnabledChk.Value() != 0;
  const std::string device = DeviceList.Text();
  // The first item, or no choice, means the system default. A device marked as not present matches
  // neither branch, so the copy keeps its stored name without the suffix.
  if (DeviceList.ListIndex() <= 0)
    s.device.clear();
  else if (!device.ends_with(" (not present)"))
    s.device = device;
  // Without a choice the position is -1, which the clamp turns into the first format.
  s.format = static_cast<RecordingFormat>(std::clamp(FormatList.ListIndex(), 0, 2));
  s.prerollMs = *preroll;
  s.postrollMs = *postroll;
  // The default folder stays the default (it follows $XDG_DATA_HOME) unless another is typed.
  s.folder = FolderTxt.Text() == DefaultRecordingsFolder() ? std::string() : FolderTxt.Text();
  s.keepDays = *days;
  s.keepMib = *mib;
  s.maxMinutes = *minutes;
  app_.Recording = s;
  recorder_.Apply(s);
  Close();
}

// The timer stops before monitoring does, and hiding the window ends the loop in ShowModal.
void RecordingDialog::Close() {
  LevelTimer.Stop();
  recorder_.Monitor(false);
  window.Hide();
}

}  // namespace sv
