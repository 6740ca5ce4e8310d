#pragma once
// Plays a recording through Qt Multimedia's audio output: the file is decoded with libsndfile a
// block at a time as the output asks for sound, so a long file is never held whole in memory
// and any format the recorder writes plays without a codec of the media framework.

#include <QAudioSink>
#include <QIODevice>

#include <memory>

#include "ui/sound_player.h"

struct sf_private_tag;

namespace sv {

class QtSoundPlayer : public SoundPlayer {
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;

  bool Play(const std::filesystem::path& file, std::string& why) override;
  void Stop() override;
  bool Playing() const override { return sink_ != nullptr; }

  // Bytes of sound the output has taken from the file being played (tests).
  qint64 BytesRead() const;

 private:
  class Decoder;
  std::unique_ptr<Decoder> decoder_;
  std::unique_ptr<QAudioSink> sink_;
  qint64 readBefore_ = 0;  // of the last file, once it is done
};

}  // namespace sv
