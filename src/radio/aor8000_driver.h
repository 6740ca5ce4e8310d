#pragma once
// Radios of the AOR8000 protocol: two-letter fields separated by blanks, each command line ended
// by a blank, CR and LF; the radio answers with fields of the same kind. Memories lie in 20
// banks of 50, named by letters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "radio/driver_context.h"
#include "radio/radio_driver.h"

namespace sv {

// Capital and small letters name different banks.
inline constexpr std::string_view Aor8000BankLetters = "AaBbCcDdEeFfGgHhIiJj";
// The mode digit sent for each modulation index.
inline constexpr std::array<char, 10> Aor8000ModeCodes = {'0', '0', '1', '0', '2', '4', '3', '0', '5', '0'};
// The modulation index for each mode digit received.
inline constexpr std::array<std::uint8_t, 10> Aor8000ModeFromCode = {1, 2, 4, 6, 5, 8, 0, 0, 0, 0};

inline constexpr int kAor8000Sends = 3;
// Extra waits after a memory write, which the radio takes a while to carry out.
inline constexpr int kAor8000WriteWaits = 50;
// At most this many acknowledgements are owed: those of a few settings sent into a radio that is
// slower than its time-out.
inline constexpr int kAor8000OwedAcksMost = 4;
// The tuning step goes out in hertz, in the radio's 50 Hz steps from 50 Hz to 999.95 kHz.
inline constexpr std::int32_t kAor8000StepUnitHz = 50;
inline constexpr std::int32_t kAor8000LargestStepHz = 999'950;

// A tuning step (10 Hz units) as the step the radio accepts nearest to it, in hertz.
std::int32_t Aor8000StepHz(std::int32_t stepValue);

class Aor8000Driver : public RadioDriver {
 public:
  explicit Aor8000Driver(DriverContext ctx) : ctx_(ctx) {}

  enum class Op { Tune = 0, StoreChannel = 2, RecallChannel = 3, ReadChannel = 4, ReadVfo = 5, ReadSignal = 6 };

  // What a command is about: the tuning and VFO of a tune or a VFO read, the channel of a memory
  // operation, and what a store puts there.
  struct Job {
    TuneRequest tune{};
    int channel = 0;
    MemoryChannel contents{};
  };

  bool SelectVfo(const TuneRequest& request) override {
    return Aor8000Command(Op::Tune, Job{.tune = request}).answered;
  }
  bool Recall(int channel) override { return Aor8000Command(Op::RecallChannel, Job{.channel = channel}).answered; }
  bool Tune(const TuneRequest& request) override { return Aor8000Command(Op::Tune, Job{.tune = request}).answered; }
  bool Store(int channel, const MemoryChannel& contents) override {
    return Aor8000Command(Op::StoreChannel, Job{.channel = channel, .contents = contents}).answered;
  }
  Reading ReadState(const TuneRequest& held) override { return Aor8000Command(Op::ReadVfo, Job{.tune = held}); }
  Reading ReadChannel(int channel, const TuneRequest&) override {
    return Aor8000Command(Op::ReadChannel, Job{.channel = channel});
  }
  std::optional<std::uint8_t> ReadSignal() override;
  bool HasSignalReport() const override { return true; }
  void Start() override {
    lateAnswers_ = 0;
    owedAcks_ = 0;
  }

  // Settings are sent once and reported as answered; reads are answered when a completing field
  // was decoded, and hold what was.
  Reading Aor8000Command(Op op, const Job& job);
  // The text sent for an operation, blank, CR and LF included.
  static std::string BuildText(Op op, const Job& job);

 private:
  static char BankLetter(int channel);
  static int ChannelInBank(int channel);
  static std::string MemoryWriteText(int channel, const MemoryChannel& contents);
  // A setting: sent once, its answer read (or its time-out waited) but neither checked nor
  // retried. True when the port took it.
  bool Aor8000Setting(const std::string& text, bool store);
  // One answer line of a read; true when it completes the read. `otherChannel` is set by a
  // channel answer for another channel than the one read; `open` while the answer asked for
  // has begun and not completed.
  bool DecodeLine(Op op, int channel, std::string_view line, bool& otherChannel, bool& open);
  // True when the field completes the command.
  bool DecodeField(Op op, std::string_view field);
  static bool AnswerLine(std::string_view line);
  // An "MX" field naming the channel being read.
  static bool SameChannel(std::string_view field, int channel);
  // Answers still due to earlier reads that were sent again (a late radio answers each send):
  // until they are in, an answer that names no channel ("---") may be one of them.
  int lateAnswers_ = 0;
  // Acknowledgements still due to settings that stopped waiting for them. They name nothing:
  // until they are in, an acknowledgement (or a refusal) may be one of them.
  int owedAcks_ = 0;
  void Owe(std::ptrdiff_t missing);
  // What the present read has decoded.
  Reading decoded_;
  std::optional<std::uint8_t> level_;

  DriverContext ctx_;
};

}  // namespace sv
