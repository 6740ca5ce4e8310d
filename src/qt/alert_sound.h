#pragma once
// The sound of an alert: a short built-in chime, or a sound file the rule names, played through
// Qt Multimedia: WAV (the chime among them) as a sound effect, straight to the audio output; other
// files through the media player, which decodes them. One sound at a time: a new alert's sound replaces one still playing.

#include <QObject>
#include <QTemporaryFile>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class QMediaPlayer;
class QAudioOutput;
class QSoundEffect;

namespace sv {

class AlertSound : public QObject {
  Q_OBJECT
 public:
  using Log = std::function<void(const std::string&)>;
  explicit AlertSound(Log log);
  ~AlertSound() override;

  // "chime" or a file.
  void Play(const std::string& sound);

 private:
  bool MakeChime();

  Log log_;
  void PlayWav(const QUrl& url);
  void PlayOther(const QUrl& url);

  std::unique_ptr<QTemporaryFile> chime_;
  std::unique_ptr<QSoundEffect> effect_;
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  bool failureSaid_ = false;
};

// The chime as a WAV file's bytes: two short tones, a fifth apart, fading out.
std::string ChimeWav();

}  // namespace sv
