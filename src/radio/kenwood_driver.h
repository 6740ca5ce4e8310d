#pragma once
// Radios of the KENWOOD protocol: plain ASCII commands ended by a semicolon, answers in the same
// form. Setting commands are confirmed by the answer to a query sent behind them; queries are
// decoded from the answers the reply collector cuts at each ";".

#include <array>
#include <string>

#include "radio/driver_context.h"
#include "radio/radio_driver.h"

namespace sv {

// The mode digit sent for each modulation index; index 0 ("n/a") sends none.
inline constexpr std::array<const char*, 10> KenwoodModeCodes = {"", "4", "4", "4", "5", "1", "2", "6", "3", "6"};
// The modulation index for each mode digit received.
inline constexpr std::array<std::uint8_t, 10> KenwoodModeFromCode = {0, 5, 6, 8, 1, 4, 9, 8, 0, 9};

inline constexpr int kKenwoodTries = 3;
// A setting draws no answer unless the radio refuses it. This query, sent right behind it, draws
// one the radio always gives, in order: the setting is done once it comes back, and a refusal
// ("?;") comes in front of it, so a setting costs its bytes instead of a time-out of silence. A
// radio that does not answer it costs the time-out, as a setting alone did.
inline constexpr const char* kKenwoodVerify = "ID;";

class KenwoodDriver : public RadioDriver {
 public:
  explicit KenwoodDriver(DriverContext ctx) : ctx_(ctx) {}

  enum class Query { State = 1, Channel = 2, Signal = 3 };

  bool SelectVfo() override;
  bool Recall() override { return KenwoodRecallChannel(); }
  bool Tune() override;
  bool Store() override { return KenwoodStoreChannel(); }
  bool ReadState() override { return KenwoodQuery(Query::State); }
  bool ReadChannel() override { return KenwoodQuery(Query::Channel); }
  bool ReadSignal() override { return KenwoodQuery(Query::Signal); }
  bool HasSignalReport() const override { return true; }

  void KenwoodSetAttenuator();
  void KenwoodSelectVfo();
  bool KenwoodTune();
  bool KenwoodStoreChannel();
  bool KenwoodRecallChannel();
  // Sends a setting command; false only when the port failed.
  bool KenwoodSend(const std::string& text);
  // True when an answer of the query's kind was decoded.
  bool KenwoodQuery(Query query);

 private:
  enum class SetResult { Accepted, Rejected, Overrun, Unexpected, Interrupted, PortFailed };
  // Sends a setting with the verifying query behind it and reads what the radio says up to the
  // verifying answer (or a time-out of silence).
  SetResult Verified(const std::string& text);
  // A setting whose refusal is of no interest.
  void SendAndDrop(const std::string& text);
  // True when the answer was decoded.
  bool DecodeAnswer(Query query, const std::string& part);
  std::string ChannelDigits() const;

  DriverContext ctx_;
};

}  // namespace sv
