/*
 * Plays a sound file by letting the audio sink pull samples from a Decoder, a read-only device
 * over libsndfile. Play stops whatever was running, opens the file and starts the sink; the sink
 * then calls readData until the file runs out. Its idle state after that leads to Stop and
 * onFinished, whereas a direct call to Stop does not report a finish.
 */
#include "qt/qt_sound_player.h"

#include <sndfile.h>

#include <QAudioFormat>
#include <QMediaDevices>
#include <QTimer>

namespace sv {

// The file as the output reads it: 16-bit samples, decoded on demand.
class QtSoundPlayer::Decoder : public QIODevice {
 public:
  // Takes over the open file; the destructor closes it.
  Decoder(SNDFILE* sound, int channels) : sound_(sound), channels_(channels) {}
  ~Decoder() override { sf_close(sound_); }
  bool isSequential() const override { return true; }
  // A nominal 4096 bytes are promised until the end is met, as the decoded amount is not known
  // ahead.
  qint64 bytesAvailable() const override { return ended_ ? 0 : 4096 + QIODevice::bytesAvailable(); }
  bool Ended() const { return ended_; }
  qint64 taken = 0;

 protected:
  qint64 readData(char* data, qint64 max) override {
    // Only whole frames are read: in stereo a frame is 4 bytes, so room for 4098 bytes yields at
    // most 1024 frames, or 4096 bytes.
    const qint64 frameBytes = 2 * channels_;
    const sf_count_t frames = sf_readf_short(sound_, reinterpret_cast<short*>(data), max / frameBytes);
    if (frames <= 0) {
      ended_ = true;
      return 0;
    }
    taken += frames * frameBytes;
    return frames * frameBytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  SNDFILE* sound_;
  int channels_;
  bool ended_ = false;
};

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() { Stop(); }

qint64 QtSoundPlayer::BytesRead() const { return decoder_ ? decoder_->taken : readBefore_; }

bool QtSoundPlayer::Play(const std::filesystem::path& file, std::string& why) {
  Stop();
  // Must follow Stop, which stores the previous file's count here.
  readBefore_ = 0;
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) {
    why = sf_strerror(nullptr);
    return false;
  }
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull()) {
    // No Decoder owns the file yet, so it is closed by hand.
    sf_close(sound);
    why = "no sound output";
    return false;
  }
  QAudioFormat format;
  format.setSampleRate(info.samplerate);
  format.setChannelCount(info.channels);
  format.setSampleFormat(QAudioFormat::Int16);
  decoder_ = std::make_unique<Decoder>(sound, info.channels);
  decoder_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(output, format);
  QObject::connect(sink_.get(), &QAudioSink::stateChanged, [this](QAudio::State state) {
    // The output idles once the file has given all it has and played it out.
    if (state != QAudio::IdleState || !decoder_ || !decoder_->Ended()) return;
    // Put off to the next turn of the event loop because Stop destroys the sink whose signal is
    // still being handled.
    QTimer::singleShot(0, [this] {
      Stop();
      if (onFinished) onFinished();
    });
  });
  sink_->start(decoder_.get());
  if (sink_->error() != QAudio::NoError) {
    Stop();
    why = "the sound output refused the file";
    return false;
  }
  return true;
}

void QtSoundPlayer::Stop() {
  if (sink_) {
    QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
    sink_->stop();
  }
  // The sink goes before the decoder it reads from.
  sink_.reset();
  if (decoder_) readBefore_ = decoder_->taken;
  decoder_.reset();
}

}  // namespace sv
