#pragma once
// The sound server's input through Qt Multimedia: the device the settings name (by its
// description, as the Recording dialog lists it) or the system's default, read as 16-bit mono at
// 48 kHz. A device that disappears while it is read (a USB adapter unplugged) is the input lost.

#include <QAudioSource>
#include <QMediaDevices>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "files/recording/audio_input.h"

namespace sv {

// The inputs as the dialog lists them: their descriptions, the default first.
std::vector<std::string> AudioInputNames();

class QtAudioInput : public AudioInput {
 public:
  QtAudioInput();
  ~QtAudioInput() override { Stop(); }

  bool Start(const std::string& device, std::string& why) override;
  void Stop() override;
  bool Running() const override { return source_ != nullptr; }

 private:
  void ReadAvailable();
  void Lose(const std::string& why);
  void CheckStillThere();

  QMediaDevices devices_;
  // The server moves a stream whose source went away to another one, and the list's change is
  // not always signalled: the list is looked at now and then while the input runs.
  QTimer presence_;
  std::unique_ptr<QAudioSource> source_;
  QIODevice* io_ = nullptr;
  QByteArray deviceId_;
  std::string description_;
  std::vector<std::int16_t> samples_;
};

}  // namespace sv
