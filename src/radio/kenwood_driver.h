#pragma once
// Radios of the KENWOOD protocol: plain ASCII commands ended by a semicolon, answers in the same
// form. Setting commands are confirmed by the answer to a query sent behind them; queries are
// decoded from the answers the reply collector cuts at each ";".

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "radio/driver_context.h"
#include "radio/radio_driver.h"
#include "radio/text_transaction.h"

namespace sv {

// The mode digit sent for each modulation index; index 0 ("n/a") sends none.
inline constexpr std::array<const char*, 10> KenwoodModeCodes = {"", "4", "4", "4", "5", "1", "2", "6", "3", "6"};
// The modulation index for each mode digit received.
inline constexpr std::array<std::uint8_t, 10> KenwoodModeFromCode = {0, 5, 6, 8, 1, 4, 9, 8, 0, 9};

// The S-level (0..11, 9 = S9) of a meter reading SM0000..SM0030.
std::uint8_t KenwoodMeterLevel(std::int64_t reading);

inline constexpr int kKenwoodTries = 3;
// A setting draws no answer unless the radio refuses it. This query, sent right behind it, draws
// one the radio always gives, in order: the setting is done once it comes back, and a refusal
// ("?;") comes in front of it, so a setting costs its bytes instead of a time-out of silence. A
// radio that does not answer it costs the time-out, as a setting alone did; one that refuses it
// is asked no more, and its settings are sent one by one, each waiting for a refusal.
inline constexpr const char* kKenwoodVerify = "ID;";
// At most this many late verifying answers are waited for: the queries of a few seconds' worth
// of settings sent into a radio that has stopped listening.
inline constexpr int kKenwoodLateIdsMost = 16;

class KenwoodDriver : public RadioDriver {
 public:
  explicit KenwoodDriver(DriverContext ctx) : ctx_(ctx) {}

  enum class Query { State = 1, Channel = 2, Signal = 3 };

  bool SelectVfo(const TuneRequest& request) override;
  bool Recall(int channel) override { return KenwoodRecallChannel(channel); }
  bool Tune(const TuneRequest& request) override;
  bool Store(int channel, const MemoryChannel& contents) override { return KenwoodStoreChannel(channel, contents); }
  Reading ReadState(const TuneRequest&) override { return KenwoodRead(Query::State, 0); }
  Reading ReadChannel(int channel, const TuneRequest&) override { return KenwoodRead(Query::Channel, channel); }
  std::optional<std::uint8_t> ReadSignal() override { return KenwoodQuery(Query::Signal, 0) ? level_ : std::nullopt; }
  bool HasSignalReport() const override { return true; }
  // Whatever is on the port now may be another radio: what it does with the verifying query is
  // learnt again.
  void Start() override {
    verifying_ = Verifying::Unknown;
    lateIds_ = 0;
    heardLast_ = true;
  }

  void KenwoodSetAttenuator(Flag att);
  void KenwoodSelectVfo(Flag vfoB);
  bool KenwoodTune(const TuneRequest& request);
  bool KenwoodStoreChannel(int channel, const MemoryChannel& contents);
  bool KenwoodRecallChannel(int channel);
  // Sends a setting command; false only when the port failed.
  bool KenwoodSend(const std::string& text);
  // True when an answer of the query's kind was decoded (for `channel`, a channel query); what it
  // held is kept for the read.
  bool KenwoodQuery(Query query, int channel);
  Reading KenwoodRead(Query query, int channel);

  // What the radio has shown it does with the verifying query.
  // Ignores: it let a verified setting pass in silence, neither answering nor refusing the query.
  enum class Verifying { Unknown, Answers, Ignores, Refuses };
  Verifying VerifyingQuery() const { return verifying_; }

 private:
  // What came back for settings sent with the verifying query behind them.
  struct Heard {
    Outcome outcome = Outcome::Silent;  // Answered: the verifying answer came
    int refusals = 0;
    bool overrun = false;
    bool ambiguous = false;  // the answer came while earlier ones were owed
  };
  Heard Verified(const std::string& text);
  // Settings whose refusal is of no interest.
  bool SendAndDrop(const std::string& text);
  // Sends settings and tells whether the radio refused any, learning what the radio does with
  // the verifying query where a refusal leaves it open; nullopt when the port failed.
  std::optional<bool> SendSettings(const std::string& text);
  // A setting sent as a radio that refuses the verifying query needs it: alone, each followed by
  // one wait for a refusal.
  std::optional<bool> SendUnverified(const std::string& text);
  // The radio is on `tuneText`'s frequency and mode (read back after a refusal in a tune).
  bool TuneTaken(const std::string& tuneText);
  // True when the answer was decoded.
  bool DecodeAnswer(Query query, int channel, const std::string& part);
  static std::string ChannelDigits(int channel);
  static std::string TuneText(const TuneRequest& request);

  // Whether `part` is the verifying query's answer; `ambiguous` is set when it may be one owed
  // to an earlier query.
  bool IdAnswer(const std::string& part, bool& ambiguous);
  // Before a verified setting: the verifying answers still owed that are already in are counted
  // off; while some are owed and the radio was heard during the last setting, the line has as
  // many time-outs of silence as a query has sends to bring each of them. A radio heard that
  // then stays quiet that long has lost the rest (a frozen one, not heard, keeps its debt).
  // Before a query that names its answer, the owed ones in already are only counted off.
  void SettleLateIds(bool wait = true);

  DriverContext ctx_;
  Verifying verifying_ = Verifying::Unknown;
  // Verifying answers due to earlier queries that went unanswered within the time-out. Every
  // answer to the query is the same: until these are in, one may be theirs, and it cannot
  // confirm that the radio heard a later setting.
  int lateIds_ = 0;
  bool heardLast_ = true;  // the last verified setting drew some answer
  // The last settings were taken as far as the radio tells.
  bool confirmed_ = false;
  // What the last query decoded.
  Reading decoded_;
  std::optional<std::uint8_t> level_;
};

}  // namespace sv
