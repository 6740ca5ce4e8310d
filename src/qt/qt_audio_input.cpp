/*
 * Opens one sound input and passes its samples on from the event loop. Start picks the device and
 * connects the signals; after that readyRead leads to ReadAvailable and on to onSamples. A changed
 * device list, the presence timer and a stop with an error all end in Lose. A set source_ means
 * the input is running, and io_ belongs to that source, so the two are set and cleared together.
 */
#include "qt/qt_audio_input.h"

#include <QAudioDevice>
#include <QAudioFormat>

#include <cstring>

namespace sv {

std::vector<std::string> AudioInputNames() {
  std::vector<std::string> names;
  const QAudioDevice fallback = QMediaDevices::defaultAudioInput();
  if (!fallback.isNull()) names.push_back(fallback.description().toStdString());
  // Compared by id, so the default is not listed twice, while two devices sharing a description
  // both appear.
  for (const QAudioDevice& device : QMediaDevices::audioInputs())
    if (device.id() != fallback.id()) names.push_back(device.description().toStdString());
  return names;
}

QtAudioInput::QtAudioInput() {
  QObject::connect(&devices_, &QMediaDevices::audioInputsChanged, [this] { CheckStillThere(); });
  presence_.setInterval(500);
  QObject::connect(&presence_, &QTimer::timeout, [this] { CheckStillThere(); });
}

void QtAudioInput::CheckStillThere() {
  if (!source_) return;
  for (const QAudioDevice& device : QMediaDevices::audioInputs())
    if (device.id() == deviceId_) return;
  Lose("\"" + description_ + "\" removed");
}

bool QtAudioInput::Start(const std::string& device, std::string& why) {
  if (source_) return true;
  const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
  QAudioDevice chosen;
  if (device.empty()) {
    chosen = QMediaDevices::defaultAudioInput();
  } else {
    // A name that matches nothing leaves chosen null, which the check below reports; there is no
    // fallback to the default.
    for (const QAudioDevice& d : inputs)
      if (d.description().toStdString() == device) chosen = d;
  }
  if (chosen.isNull()) {
    why = inputs.isEmpty() ? "no sound server, or it has no inputs" : "no input of that name";
    return false;
  }
  QAudioFormat format;
  format.setSampleRate(48'000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  source_ = std::make_unique<QAudioSource>(chosen, format);
  io_ = source_->start();
  if (io_ == nullptr || source_->error() != QAudio::NoError) {
    why = "the sound server refused the input";
    source_.reset();
    io_ = nullptr;
    return false;
  }
  deviceId_ = chosen.id();
  description_ = chosen.description().toStdString();
  presence_.start();
  QObject::connect(io_, &QIODevice::readyRead, [this] { ReadAvailable(); });
  QObject::connect(source_.get(), &QAudioSource::stateChanged, [this](QAudio::State state) {
    if (source_ && state == QAudio::StoppedState && source_->error() != QAudio::NoError)
      Lose("\"" + description_ + "\" stopped");
  });
  return true;
}

void QtAudioInput::Stop() {
  presence_.stop();
  if (!source_) return;
  // The source goes after this call returns: Stop may be called from its own signal.
  QAudioSource* source = source_.release();
  io_ = nullptr;
  // Cut off before stop(), whose own state change would otherwise come back into the handler set
  // up in Start.
  QObject::disconnect(source, nullptr, nullptr, nullptr);
  source->stop();
  source->deleteLater();
}

void QtAudioInput::ReadAvailable() {
  if (io_ == nullptr) return;
  const QByteArray bytes = io_->readAll();
  // Two bytes make one sample: 960 bytes give 480 samples, which is 10 ms at 48 kHz.
  const auto whole = static_cast<std::size_t>(bytes.size()) / 2;
  if (whole == 0) return;
  samples_.resize(whole);
  std::memcpy(samples_.data(), bytes.constData(), whole * 2);
  if (onSamples) onSamples(samples_);
}

void QtAudioInput::Lose(const std::string& why) {
  // Stopping first means onLost already finds Running() false and can call Start again.
  Stop();
  if (onLost) onLost(why);
}

}  // namespace sv
