#pragma once
// The hit and the receiver's state as JSON, for everything that tells the network: MQTT, the
// webhooks, the web page. The fields are the hit log's, so a reader of one knows the others, and
// one writer writes them for all.

#include <string>
#include <string_view>

#include "core/app.h"
#include "engine/hit_stream.h"

namespace sv {

// The operation of the request loop as the network names it: manual, scan, search, load_all,
// set_all (a tune or recall is carried out from manual).
std::string_view OperationName(RequestCode code);

// The forms a hit is written in, each as its readers have always had it.
enum class HitJsonForm {
  // A message of its own (MQTT, webhooks): a hit at its beginning ("event": "begin") or end
  // ("end", with duration_s, strongest and audio). `id` is shared by the two: the run's start and
  // the hit's number, unique across runs. An Update is written as a begin. The service is UTF-8.
  Message,
  // An entry of the web page's list and of its events: the hit's number as `id`, every field at
  // every event (duration_s to a tenth, audio "" when there is none) and whether it `ended`. The
  // service goes as the log stores it, bytes that are not UTF-8 shown as U+FFFD.
  Entry,
};

struct HitJsonOptions {
  HitJsonForm form = HitJsonForm::Message;
  std::string_view runId;  // Message: this run's name (MakeRunId)
  int utcOffsetMinutes = 0;  // of the hit's start
};

std::string HitJson(const HitEvent& event, const HitJsonOptions& options);
// The message form.
std::string HitJson(const HitEvent& event, std::string_view runId, int utcOffsetMinutes);

struct ReceiverState {
  std::int64_t frequencyHz = 0;
  std::string mode;
  int channel = 0;
  int signal = 0;
  std::string operation;
  std::string radio;     // the profile's name
  std::string protocol;  // and its protocol
  bool operator==(const ReceiverState&) const = default;
};

ReceiverState CurrentState(const App& app);
std::string StateJson(const ReceiverState& state);

// A name for this run that the hits' ids carry, so ids of two runs never meet: its start, to the
// second, and the process.
std::string MakeRunId(DateTime start, int process);

// A mode's name without the table's padding: "FM ", "FMn" -> "FM", "FMn".
std::string TrimmedMode(int mode);

}  // namespace sv
