/*
 * Carries out JSON commands from the broker against the request queue and the lockout table. Take
 * checks a message completely before it changes anything. Refusals, lockouts and an operation that
 * is already requested are answered at once; other operations and tunes are put in held_ with
 * their ticket. Poll has to be called regularly, as it alone turns held entries into results and
 * frees their places.
 */
#include "remote/mqtt_commands.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/frequency.h"
#include "platform/json_text.h"
#include "remote/hamlib_modes.h"

namespace sv {

namespace {

// Gives nothing both for a missing field and for one that is not a string, so a caller that must
// tell the two apart uses Field.
std::optional<std::string> Text(const FlatJson& j, const char* key) {
  const auto at = j.fields.find(key);
  if (at == j.fields.end()) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&at->second)) return *s;
  return std::nullopt;
}

const JsonValue* Field(const FlatJson& j, const char* key) {
  const auto at = j.fields.find(key);
  return at == j.fields.end() ? nullptr : &at->second;
}

// The operations the panel's mode buttons offer, by their network names.
std::optional<RequestCode> OperationCode(const std::string& name) {
  if (name == "manual") return RequestCode::Manual;
  if (name == "scan") return RequestCode::Scan;
  if (name == "search") return RequestCode::Search;
  if (name == "load_all") return RequestCode::LoadAll;
  if (name == "set_all") return RequestCode::SetAll;
  return std::nullopt;
}

}  // namespace

// Refills by elapsed time when asked, so no timer is needed. The first call only sets the starting
// point, and the bucket is full from construction.
bool MqttCommands::TakeToken() {
  const auto now = parts_.host.Elapsed();
  if (!started_) {
    started_ = true;
    refilled_ = now;
  }
  const auto gained = (now - refilled_) / kTokenEvery;
  if (gained > 0) {
    tokens_ = static_cast<int>(std::min<std::int64_t>(kBurst, tokens_ + gained));
    // Advances by whole tokens and not to now, so the remainder counts next time: after 250 ms two
    // tokens are gained, refilled_ moves 200 ms, and the other 50 ms are kept.
    refilled_ += gained * kTokenEvery;
  }
  if (tokens_ == 0) return false;
  --tokens_;
  return true;
}

// The id is left out when empty. The text goes under "done" on success and under "error"
// otherwise.
std::string MqttCommands::Result(const std::string& id, bool ok, const std::string& what) {
  JsonObject o;
  if (!id.empty()) o.Add("id", id);
  o.Add("ok", ok);
  o.Add(ok ? "done" : "error", what);
  return o.Text();
}

std::optional<std::string> MqttCommands::Take(const std::string& payload) {
  // The size is tested first, so an oversized payload costs no token. Either way the sender gets
  // no reply and only the counter shows it.
  if (payload.size() > kMaxPayload || !TakeToken()) {
    ++dropped_;
    return std::nullopt;
  }
  const FlatJson j = ParseFlatJson(payload);
  const std::string id = Text(j, "id").value_or("");
  if (!j.error.empty()) return Result("", false, "bad JSON: " + j.error);
  // Answered without the id, so an overlong one is not sent back.
  if (id.size() > 64) return Result("", false, "id longer than 64 characters");
  auto refuse = [&](const std::string& why) { return Result(id, false, why); };
  // Applies to every command, a lockout included, even though a lockout would not need a place in
  // held_.
  if (held_.size() >= kMaxHeld) return refuse("busy: too many commands waiting");

  const bool hasTune = Field(j, "tune_hz") != nullptr || Field(j, "mode") != nullptr;
  const bool hasOperation = Field(j, "operation") != nullptr;
  const bool hasLockout = Field(j, "lockout") != nullptr;
  // The flags add up as 0 or 1 each; tune_hz and mode together count as one tune.
  if (hasTune + hasOperation + hasLockout != 1)
    return refuse("expected one of tune_hz (with or without mode), mode, operation, lockout");
  for (const auto& [key, value] : j.fields)
    if (key != "id" && key != "tune_hz" && key != "mode" && key != "operation" && key != "lockout")
      return refuse("unknown field " + key);

  if (hasLockout) {
    const auto* n = std::get_if<double>(Field(j, "lockout"));
    // The null test comes first, then whole number, then range, so the cast to int below only sees
    // a valid channel index. A value such as 12.5 is refused and not rounded.
    if (n == nullptr || *n != std::floor(*n) || *n < 0 || *n >= kChannelCount)
      return refuse(fmt::format("lockout: a channel 0..{}", kChannelCount - 1));
    const int channel = static_cast<int>(*n);
    bool& locked = parts_.LockedOut[static_cast<std::size_t>(channel)];
    // Locking a channel that is already locked succeeds without a second log line.
    if (!locked) {
      locked = true;
      parts_.LogMessage(fmt::format("CH {:03d} locked out from MQTT", channel));
    }
    return Result(id, true, fmt::format("channel {} locked out", channel));
  }

  if (hasOperation) {
    const auto name = Text(j, "operation");
    const auto code = name ? OperationCode(*name) : std::nullopt;
    if (!code) return refuse("unknown operation; expected manual, scan, search, load_all or set_all");
    if (parts_.Queue.Request == *code) return Result(id, true, "operation " + *name);
    parts_.SelectMode(*code);
    // The ticket is asked for after SelectMode, so that it comes from the queue as the click has
    // left it.
    held_.push_back({parts_.Queue.WaitingTicket(), parts_.host.Elapsed(), id, "operation " + *name});
    return std::nullopt;
  }

  // A tune: as the network port's sets, on top of a tune already posted and not yet carried out.
  const RadioProfile& radio = parts_.Radios.SelectedRadio();
  // While a tune still waits, its values are the base. If a tune_hz command is followed at once by
  // {"mode": "AM"}, the second keeps the new frequency and does not fall back to the current one.
  const bool tunePending = parts_.Queue.Request == RequestCode::Tune;
  std::int32_t freq = tunePending ? parts_.Queue.Pending.Freq : parts_.Cur.Freq;
  int mode = tunePending ? parts_.Queue.Pending.Mode : parts_.Cur.Mode;
  const Flag att = tunePending ? parts_.Queue.Pending.Att : parts_.Cur.Att;
  if (const JsonValue* f = Field(j, "tune_hz")) {
    const auto* hz = std::get_if<double>(f);
    // A tune_hz that is not a number becomes -1, which lies below lo (at least 1) and gets the
    // same refusal as a frequency out of range. Steps are 10 Hz each, hence the factor in the
    // messages.
    const double steps = hz != nullptr ? Frequency::FromHertz(*hz).Steps() : -1;
    // As the dispatch's range check: a limit of 0 is one the profile leaves out.
    const std::int32_t lo = std::max<std::int32_t>(1, radio.MinFreq);
    const std::int32_t hi = radio.MaxFreq == 0 ? kFreqMax : std::min(radio.MaxFreq, kFreqMax);
    if (steps < lo || steps > hi)
      return refuse(fmt::format("tune_hz: the radio tunes {} to {} Hz", std::int64_t{lo} * 10, std::int64_t{hi} * 10));
    freq = static_cast<std::int32_t>(steps);
  }
  if (const JsonValue* m = Field(j, "mode")) {
    const auto* name = std::get_if<std::string>(m);
    const auto index = name ? ModeFromHamlib(radio.Protocol, *name) : std::nullopt;
    if (!index) return refuse("mode: not a mode this radio tunes (FM, AM, USB, LSB, CW ...)");
    mode = *index;
  }
  // The result text is written now, from the values posted, and Poll sends it unchanged if the
  // radio answers.
  held_.push_back({parts_.Queue.PostTune(freq, mode, att), parts_.host.Elapsed(), id,
                   fmt::format("tuned {} Hz {}", std::int64_t{freq} * 10, HamlibModeName(radio.Protocol, mode))});
  return std::nullopt;
}

// Looks only at the oldest entry and stops when that one is still waiting within kSetWait, so
// results keep the order of the commands. A later command that is already done waits behind it.
std::vector<std::string> MqttCommands::Poll() {
  std::vector<std::string> out;
  const auto now = parts_.host.Elapsed();
  while (!held_.empty()) {
    Held& h = held_.front();
    const RequestOutcome outcome = h.ticket.Outcome();
    if (outcome == RequestOutcome::Waiting && now - h.since < kSetWait) break;
    switch (outcome) {
      case RequestOutcome::Answered: out.push_back(Result(h.id, true, h.what)); break;
      case RequestOutcome::Replaced: out.push_back(Result(h.id, false, "replaced by another request")); break;
      case RequestOutcome::NotAnswered: out.push_back(Result(h.id, false, "the radio did not answer")); break;
      // Reached only once kSetWait has passed, since a younger waiting entry has left the loop
      // above.
      case RequestOutcome::Waiting: out.push_back(Result(h.id, false, "not carried out in time")); break;
    }
    // h refers to the front entry, so the pop must follow its last use.
    held_.pop_front();
  }
  return out;
}

}  // namespace sv
