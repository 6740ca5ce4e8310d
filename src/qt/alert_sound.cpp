/*
 * Plays the sound of an alert. Play turns "chime" into a temporary WAV file, made once and reused,
 * and checks that any other file is readable; the ending .wav then decides between the sound
 * effect and the media player. Both are created on first use and report failures later through
 * signals. Those failures and a failed chime share one flag, so only the first of them is logged.
 */
#include "qt/alert_sound.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace sv {

namespace {

// Low byte first, as WAV wants it whatever the machine's own order: 22050 (0x5622) is written as
// 22 56.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::string ChimeWav() {
  constexpr std::uint32_t kRate = 22050;
  constexpr double kToneSeconds = 0.18;
  const double tones[] = {880.0, 1320.0};
  std::string samples;
  for (const double hz : tones) {
    // 22050 * 0.18 gives 3969 samples for each tone, so both together take 7938 samples or 15876
    // bytes.
    const auto count = static_cast<std::uint32_t>(kRate * kToneSeconds);
    for (std::uint32_t n = 0; n < count; ++n) {
      const double t = static_cast<double>(n) / kRate;
      // The second factor climbs from 0 to 1 in the first 2.5 ms, so a tone does not begin with a
      // click; the first has fallen to about 0.08 at its end.
      const double envelope = std::exp(-t * 14.0) * std::min(1.0, t * 400.0);
      const double v = 0.45 * envelope * std::sin(2 * std::numbers::pi * hz * t);
      Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
  }
  std::string wav = "RIFF";
  // The RIFF size leaves out the eight bytes up to and including itself: 36 + 15876 = 15912 here.
  Put32(wav, static_cast<std::uint32_t>(36 + samples.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, kRate);
  // Bytes per second: 22050 samples of two bytes make 44100. It must agree with the rate above and
  // the sample size below.
  Put32(wav, kRate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<std::uint32_t>(samples.size()));
  return wav + samples;
}

AlertSound::AlertSound(Log log) : log_(std::move(log)) {}
AlertSound::~AlertSound() = default;

bool AlertSound::MakeChime() {
  if (chime_) return true;
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/sorvanta-chime-XXXXXX.wav"));
  const std::string wav = ChimeWav();
  if (!file->open() || file->write(wav.data(), static_cast<qint64>(wav.size())) != static_cast<qint64>(wav.size())) return false;
  // The file stays open and is read by name, so bytes still in its buffer have to be written out
  // first.
  file->flush();
  // Kept only after a complete write, so a failed attempt is made afresh at the next alert.
  chime_ = std::move(file);
  return true;
}

void AlertSound::Play(const std::string& sound) {
  QUrl url;
  if (sound == "chime") {
    if (!MakeChime()) {
      if (!failureSaid_) log_("Alert sound: cannot make the chime");
      failureSaid_ = true;
      return;
    }
    url = QUrl::fromLocalFile(chime_->fileName());
  } else {
    if (!QFileInfo(QString::fromStdString(sound)).isReadable()) {
      log_("Alert sound " + sound + ": no such file");
      return;
    }
    url = QUrl::fromLocalFile(QString::fromStdString(sound));
  }
  if (url.toLocalFile().endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
    PlayWav(url);
  else
    PlayOther(url);
}

void AlertSound::PlayWav(const QUrl& url) {
  if (!effect_) {
    effect_ = std::make_unique<QSoundEffect>();
    connect(effect_.get(), &QSoundEffect::statusChanged, this, [this] {
      if (effect_->status() == QSoundEffect::Ready) effect_->play();
      if (effect_->status() == QSoundEffect::Error) {
        if (!failureSaid_) log_("Alert sound: cannot play " + effect_->source().toLocalFile().toStdString());
        failureSaid_ = true;
      }
    });
  }
  // A sound already loaded is started here, because the handler above plays only when a load
  // changes the status.
  if (effect_->source() == url && effect_->status() == QSoundEffect::Ready) {
    effect_->play();
    return;
  }
  // This only begins the load; the statusChanged handler starts the sound once it is ready.
  effect_->setSource(url);
}

void AlertSound::PlayOther(const QUrl& url) {
  if (!player_) {
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& why) {
      if (!failureSaid_) log_("Alert sound: " + why.toStdString());
      failureSaid_ = true;
    });
  }
  player_->stop();
  player_->setSource(url);
  player_->play();
}

}  // namespace sv
