#pragma once
// Parms > Recording: whether each hit's sound is recorded, from which input, in which format,
// how much before and after the hit, where, and how much is kept; with the input's level shown
// live while the dialog is open, so the user sees that sound arrives before the first hit. OK
// takes effect at once; the configuration keeps the settings at exit.

#include <functional>
#include <string>
#include <vector>

#include "core/app.h"
#include "files/recording/recorder.h"
#include "platform/forms/forms.h"

namespace sv {

class RecordingDialog {
 public:
  RecordingDialog(App& app, Recorder& recorder);
  RecordingDialog(const RecordingDialog&) = delete;
  RecordingDialog& operator=(const RecordingDialog&) = delete;

  // The inputs to offer, by description (the desktop asks the sound server); none: only the
  // system default is offered.
  std::function<std::vector<std::string>()> listInputs;

  void Open();
  void ShowModal();
  // Every control shows its setting.
  void Load();

  Window window{"Recording"};
  CheckBox EnabledChk{"RecEnabled"};
  Label DeviceCaption{"RecDeviceCaption"};
  ComboBox DeviceList{"RecDevice"};
  Label LevelCaption{"RecLevelCaption"};
  ProgressBar LevelBar{"RecLevel"};
  Label FormatCaption{"RecFormatCaption"};
  ComboBox FormatList{"RecFormat"};
  Label PrerollCaption{"RecPrerollCaption"};
  TextBox PrerollTxt{"RecPreroll"};
  Label PostrollCaption{"RecPostrollCaption"};
  TextBox PostrollTxt{"RecPostroll"};
  Label FolderCaption{"RecFolderCaption"};
  TextBox FolderTxt{"RecFolder"};
  Label KeepDaysCaption{"RecKeepDaysCaption"};
  TextBox KeepDaysTxt{"RecKeepDays"};
  Label KeepMibCaption{"RecKeepMibCaption"};
  TextBox KeepMibTxt{"RecKeepMib"};
  Label MaxMinutesCaption{"RecMaxMinutesCaption"};
  TextBox MaxMinutesTxt{"RecMaxMinutes"};
  Label Problem{"RecProblem"};
  Button OKCmd{"RecOK"};
  Button CanCmd{"RecCancel"};
  Timer LevelTimer;

 private:
  void Ok();
  void Close();
  void ShowLevel();

  App& app_;
  Recorder& recorder_;
};

}  // namespace sv
