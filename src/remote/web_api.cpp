/*
 * Answers the web page's requests as JSON and gathers the changes its WebSocket sends. Handle
 * picks a route by exact path and method: reads and lockouts are answered at once, while tune,
 * step and operation return a WebPending whose `finish` builds the answer from the state at that
 * later moment. The hit listener set up by the constructor fills recent_, which Hits lists, and
 * events_, which TakeEvents completes with state and log changes and then empties. Nothing here
 * takes a lock, so Handle, TakeEvents and the hit callback must not run at the same time on
 * different threads.
 */
#include "remote/web_api.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "core/frequency.h"
#include "core/protocols.h"
#include "engine/hit_json.h"
#include "files/hit_log_reader.h"
#include "files/hit_summary.h"
#include "platform/cp1252.h"
#include "platform/json_text.h"
#include "platform/paths.h"

namespace sv {

namespace {

using std::chrono::milliseconds;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ModeText(int mode) { return TrimmedMode(mode); }

// Matches the whole name without regard to case. The search starts at 1 because mode 0 stands for
// "not known yet" in Tune, so no text can ask for it.
std::optional<int> ModeFromText(std::string_view text) {
  for (int mode = 1; mode < static_cast<int>(ModeNames.size()); ++mode) {
    const std::string name = ModeText(mode);
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return mode;
  }
  return std::nullopt;
}

const char* OutcomeName(RequestOutcome outcome) {
  switch (outcome) {
    case RequestOutcome::Waiting: return "waiting";
    case RequestOutcome::Answered: return "carried_out";
    case RequestOutcome::NotAnswered: return "not_answered";
    case RequestOutcome::Replaced: return "replaced";
  }
  return "carried_out";
}

// `state` must already be JSON, since it goes in unquoted. A radio that did not answer gives 504,
// a request replaced by another gives 409, and the state is sent along in either case.
WebResponse OutcomeResponse(RequestOutcome outcome, const std::string& state) {
  const int status = outcome == RequestOutcome::NotAnswered ? 504 : outcome == RequestOutcome::Replaced ? 409 : 200;
  return {status, fmt::format("{{\"outcome\":\"{}\",\"state\":{}}}", OutcomeName(outcome), state)};
}

// A whole number in a JSON value, or nothing for a fraction, text or one out of range.
using JsonFields = std::map<std::string, JsonValue>;

// The body's fields, or nothing with `why`.
std::optional<JsonFields> Fields(const std::string& body, std::string& why) {
  FlatJson json = ParseFlatJson(body);
  if (!json.error.empty()) {
    why = json.error;
    return std::nullopt;
  }
  // The move is spelled out because a member of a local is not moved by itself on return.
  return std::move(json.fields);
}

// Points into the value given, so it is good only while the parsed body lives; null when the value
// is not text.
const std::string* Text(const JsonValue& value) { return std::get_if<std::string>(&value); }

std::optional<std::int64_t> WholeNumber(const JsonFields& body, const std::string& key) {
  const auto it = body.find(key);
  const double* number = it == body.end() ? nullptr : std::get_if<double>(&it->second);
  if (number == nullptr) return std::nullopt;
  const double v = *number;
  // The 1e15 bound is below 2^53 (about 9.007e15), up to which a double holds each whole number
  // exactly, and it keeps the cast to 64 bits in range. 145500000.5 is refused, not rounded.
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e15) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// "2027-01-03T14:30:00" (a zone after it is ignored: the log's times are local).
std::optional<DateTime> ParseLocalTime(std::string_view text) {
  std::array<int, 6> f{};
  static constexpr std::array<std::size_t, 6> at = {0, 5, 8, 11, 14, 17};
  static constexpr std::array<std::size_t, 6> len = {4, 2, 2, 2, 2, 2};
  if (text.size() < 10) return std::nullopt;
  // Under 19 characters only the date is read and the time stays midnight: "2027-01-03" gives
  // 2027-01-03 00:00:00.
  const std::size_t fields = text.size() >= 19 ? 6 : 3;
  for (std::size_t i = 0; i < fields; ++i) {
    const char* b = text.data() + at[i];
    const auto r = std::from_chars(b, b + len[i], f[i]);
    // The pointer test asks for the field's full width: in "2027-1-03" the month field is "1-",
    // where parsing stops after one character, so the text is refused.
    if (r.ec != std::errc{} || r.ptr != b + len[i]) return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year{f[0]}, std::chrono::month{static_cast<unsigned>(f[1])},
                                        std::chrono::day{static_cast<unsigned>(f[2])}};
  if (!day.ok() || f[3] > 23 || f[4] > 59 || f[5] > 59) return std::nullopt;
  return DateTime{std::chrono::local_days{day}} + std::chrono::hours{f[3]} + std::chrono::minutes{f[4]} +
         std::chrono::seconds{f[5]};
}

std::string EntryJson(const HitEvent& event) {
  // The UTC offset is taken at the hit's own start, not at the present time, so a hit from the
  // other side of a clock change gets the offset of its day.
  return HitJson(event, {HitJsonForm::Entry, {}, UtcOffsetMinutes(event.hit.start)});
}

}  // namespace

// The message is quoted as JSON because some callers put the client's own text in it, such as an
// unknown mode.
WebResponse WebError(int status, std::string_view message) {
  return {status, fmt::format("{{\"error\":{}}}", JsonQuote(message))};
}

// The listener captures `this`, so the object must stay at its address for as long as `hits` can
// call it. A hit is known by its serial: a later phase overwrites the entry in place, so recent_
// holds one entry per hit, in its latest form, while each phase is still queued as an event of its
// own.
WebApi::WebApi(WebApiParts parts, HitStream& hits, VfoPanel& vfo) : parts_(std::move(parts)), vfo_(vfo) {
  registration_ = hits.Listen([this](const HitEvent& event) {
    const auto same = [&](const HitEvent& e) { return e.hit.serial == event.hit.serial; };
    const auto it = std::find_if(recent_.begin(), recent_.end(), same);
    if (it != recent_.end())
      *it = event;
    else
      recent_.push_back(event);
    while (recent_.size() > kRecentHits) recent_.pop_front();
    const bool ended = event.phase == HitPhase::End;
    Queue(fmt::format("{{\"type\":\"hit\",\"event\":\"{}\",\"hit\":{}}}",
                      event.phase == HitPhase::Begin ? "begin" : ended ? "end" : "update",
                      EntryJson(event)));
  });
}

// Past kMaxEvents the oldest events are lost: the 257th waiting event pushes out the first. A
// client can therefore miss a hit's "begin" and still see its "end".
void WebApi::Queue(std::string event) {
  events_.push_back(std::move(event));
  while (events_.size() > kMaxEvents) events_.pop_front();
}

std::string WebApi::StateJson() const {
  const RadioProfile& radio = parts_.Radios.SelectedRadio();
  // The clamp only guards the array lookups; the JSON gives Cur.Channel as it stands.
  const int channel = std::clamp<int>(parts_.Cur.Channel, 0, kChannelCount - 1);
  const MemoryChannel& ch = parts_.Store.Channels[static_cast<std::size_t>(channel)];
  // The VFO names the service of the channel it shows when the channel is on that frequency.
  const std::string service =
      ch.Valid == kTrue && ch.Freq == parts_.Cur.Freq ? StoredTextToUtf8(ch.Service) : std::string{};
  // A load or store of all channels shows as the operation while it is the loop's request;
  // otherwise the base mode is shown.
  const RequestCode operation =
      parts_.Queue.LoopRequest == RequestCode::LoadAll || parts_.Queue.LoopRequest == RequestCode::SetAll
          ? parts_.Queue.LoopRequest
          : parts_.Queue.BaseMode;
  // Doubled braces are fmt's escape for one brace. Frequencies and the step are held in units of
  // 10 Hz, so 14550000 goes out as 145500000, widened to 64 bits before the multiplication so that
  // it cannot overflow. LastAnswered must be set whenever `answering` is not, since calling an
  // empty std::function throws.
  return fmt::format(
      "{{\"frequency_hz\":{},\"mode\":{},\"channel\":{},\"service\":{},\"signal\":{},\"operation\":\"{}\","
      "\"radio\":{{\"name\":{},\"protocol\":{}}},\"answering\":{},\"station\":{},\"step_hz\":{},"
      "\"locked_out\":{},\"priority\":{}}}",
      std::int64_t{parts_.Cur.Freq} * 10, JsonQuote(ModeText(parts_.Cur.Mode)), parts_.Cur.Channel, JsonQuote(service),
      parts_.SignalLevel, OperationName(operation), JsonQuote(Trimmed(radio.Name)),
      JsonQuote(ProtocolRowOf(radio.Protocol).name),
      (answering ? answering() : parts_.LastAnswered()) ? "true" : "false", JsonQuote(station),
      std::int64_t{parts_.StepValue} * 10, parts_.LockedOut[static_cast<std::size_t>(channel)] ? "true" : "false",
      parts_.PriorityActive != kFalse ? "true" : "false");
}

// Hits already waiting come out first, then the state if its text changed, then the new log lines.
// lastState_ starts empty, so the first call gives the state. Each call empties the queue, so two
// callers would share the events between them, not both get them.
std::vector<std::string> WebApi::TakeEvents() {
  std::string state = StateJson();
  if (state != lastState_) {
    Queue(fmt::format("{{\"type\":\"state\",\"state\":{}}}", state));
    lastState_ = std::move(state);
  }
  // Lines shift down as they come: those above the last one seen are new, oldest last.
  std::size_t fresh = 0;
  // MessageLines[0] is the newest line. With "c", "b", "a" and "a" seen last, `fresh` becomes 2
  // and the loop below queues "b", then "c". An empty slot ends the count as well.
  while (fresh < parts_.MessageLines.size() && !parts_.MessageLines[fresh].empty() &&
         parts_.MessageLines[fresh] != lastLogLine_)
    ++fresh;
  for (std::size_t n = fresh; n-- > 0;)
    Queue(fmt::format("{{\"type\":\"log\",\"line\":{}}}", JsonQuote(parts_.MessageLines[n])));
  if (!parts_.MessageLines[0].empty()) lastLogLine_ = parts_.MessageLines[0];
  std::vector<std::string> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
  events_.clear();
  return out;
}

// An unknown path gives 404 before the method is looked at; a known path with the wrong method
// gives 405. HEAD is treated as GET, body included. A new route needs both a row in the table and
// a branch below, as whatever reaches the last line is handled as a lockout.
WebOutcome WebApi::Handle(const WebRequest& request) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  struct Route {
    const char* path;
    bool posts;
  };
  static constexpr std::array<Route, 8> routes = {{{"/api/state", false},
                                                   {"/api/hits", false},
                                                   {"/api/hits/summary", false},
                                                   {"/api/log", false},
                                                   {"/api/tune", true},
                                                   {"/api/operation", true},
                                                   {"/api/lockout", true},
                                                   {"/api/step", true}}};
  const auto route = std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return request.path == r.path; });
  if (route == routes.end()) return WebError(404, "no such route");
  if (route->posts ? !post : !get) return WebError(405, route->posts ? "use POST" : "use GET");
  const std::string_view path = request.path;
  if (path == "/api/state") return WebResponse{200, StateJson()};
  if (path == "/api/hits") return Hits(request);
  if (path == "/api/hits/summary") return Summary(request);
  if (path == "/api/log") {
    std::string out = "{\"lines\":[";
    bool first = true;
    // Walks backwards so that the oldest line comes first in the answer; empty slots are left out.
    for (std::size_t n = parts_.MessageLines.size(); n-- > 0;) {
      if (parts_.MessageLines[n].empty()) continue;
      out += (first ? "" : ",") + JsonQuote(parts_.MessageLines[n]);
      first = false;
    }
    return WebResponse{200, out + "]}"};
  }
  if (path == "/api/tune" || path == "/api/step") return Tune(request);
  if (path == "/api/operation") return Operation(request);
  return Lockout(request);
}

WebOutcome WebApi::Tune(const WebRequest& request) {
  std::string why;
  const std::optional<JsonFields> body = Fields(request.body, why);
  if (!body) return WebError(400, why);
  if (request.path == "/api/step") {
    const std::optional<std::int64_t> direction = WholeNumber(*body, "direction");
    if (!direction || (*direction != 1 && *direction != -1)) return WebError(400, "direction must be 1 or -1");
    // Click returns nothing that tells whether it posted a request, so the counter is compared
    // before and after. If it moved, the waiting ticket belongs to this press; if not, the answer
    // carries an empty ticket. Nothing else may post between the two readings.
    const std::uint64_t before = parts_.Queue.RequestsPosted;
    // As the front panel's Up and Down buttons.
    vfo_.VFOScrlBut[*direction > 0 ? 0 : 1].Click();
    const RequestTicket ticket = parts_.Queue.RequestsPosted != before ? parts_.Queue.WaitingTicket() : RequestTicket{};
    // `finish` captures `this` and reads the state when it is called, so the page sees the result
    // of the step and not the state before it. The WebApi must outlive the pending answer.
    return WebPending{ticket, [this](RequestOutcome o) { return OutcomeResponse(o, StateJson()); }};
  }
  const std::optional<std::int64_t> hz = WholeNumber(*body, "frequency_hz");
  if (!hz) return WebError(400, "frequency_hz must be a whole number of hertz");
  const RadioProfile& radio = parts_.Radios.SelectedRadio();
  // The store holds 10 Hz steps: a half step goes to the even one, as the rigctld port rounds.
  const std::int64_t freq = Frequency::FromHertz(*hz).Steps();
  // Tested while still 64 bits wide, ahead of the cast to 32 bits in PostTune.
  if (freq <= 0 || freq > kFreqMax) return WebError(400, "frequency_hz is out of range");
  // A limit of 0 means the radio's profile sets none. The limits are in the store's 10 Hz steps
  // too, hence the comparison with `freq` and not with the hertz given.
  if ((radio.MaxFreq != 0 && freq > radio.MaxFreq) || (radio.MinFreq != 0 && freq < radio.MinFreq))
    return WebError(400, "frequency_hz is outside the radio's range");
  // Without a "mode" the present one is kept; the attenuator setting is passed on unchanged in
  // both cases.
  int mode = parts_.Cur.Mode;
  if (const auto it = body->find("mode"); it != body->end()) {
    const std::string* text = Text(it->second);
    if (text == nullptr) return WebError(400, "mode must be text");
    const std::optional<int> named = ModeFromText(*text);
    if (!named) return WebError(400, "unknown mode: " + *text);
    mode = *named;
  }
  // Until the radio has told its mode there is none to keep, and a tune without one is carried
  // out as nothing at all: refused rather than answered as done.
  if (mode == 0) return WebError(409, "the radio's mode is not known yet: give a mode");
  RequestTicket ticket = parts_.Queue.PostTune(static_cast<std::int32_t>(freq), mode, parts_.Cur.Att);
  return WebPending{std::move(ticket), [this](RequestOutcome o) { return OutcomeResponse(o, StateJson()); }};
}

WebOutcome WebApi::Operation(const WebRequest& request) {
  std::string why;
  const std::optional<JsonFields> body = Fields(request.body, why);
  if (!body) return WebError(400, why);
  const auto it = body->find("operation");
  const std::string* text = it == body->end() ? nullptr : Text(it->second);
  if (text == nullptr) return WebError(400, "operation must be text");
  static const std::map<std::string, RequestCode> operations = {
      {"manual", RequestCode::Manual}, {"scan", RequestCode::Scan}, {"search", RequestCode::Search}};
  const auto op = operations.find(*text);
  if (op == operations.end()) return WebError(400, "unknown operation: " + *text);
  // As the front panel's mode buttons: a press of the mode already running posts nothing.
  const std::uint64_t before = parts_.Queue.RequestsPosted;
  parts_.SelectMode(op->second);
  const RequestTicket ticket = parts_.Queue.RequestsPosted != before ? parts_.Queue.WaitingTicket() : RequestTicket{};
  return WebPending{ticket, [this](RequestOutcome o) { return OutcomeResponse(o, StateJson()); }};
}

WebOutcome WebApi::Lockout(const WebRequest& request) {
  std::string why;
  const std::optional<JsonFields> body = Fields(request.body, why);
  if (!body) return WebError(400, why);
  // "clear" is looked at first: a body with both "clear" and "channel" clears the lockouts and
  // ignores the channel. A "clear" of false is refused, not taken as a request to do nothing.
  if (const auto clear = body->find("clear"); clear != body->end()) {
    const bool* yes = std::get_if<bool>(&clear->second);
    if (yes == nullptr || !*yes) return WebError(400, "clear must be true");
    parts_.ClearLockouts();
    return WebResponse{200, fmt::format("{{\"outcome\":\"carried_out\",\"state\":{}}}", StateJson())};
  }
  const std::optional<std::int64_t> channel = WholeNumber(*body, "channel");
  if (!channel || *channel < 0 || *channel >= kChannelCount) return WebError(400, "channel must be 0 to 999");
  // Lockouts go through no ticket: the callback has returned before StateJson runs, so the state
  // is read after it.
  parts_.LockOutChannel(static_cast<int>(*channel));
  return WebResponse{200, fmt::format("{{\"outcome\":\"carried_out\",\"state\":{}}}", StateJson())};
}

// Merges two sources, this run's hits from recent_ and the log file's, then sorts them newest
// first and cuts to `limit`. A wrong limit or time is answered with 400 before the log is opened.
WebResponse WebApi::Hits(const WebRequest& request) const {
  std::size_t limit = 100;
  if (const auto it = request.query.find("limit"); it != request.query.end()) {
    int n = 0;
    const auto r = std::from_chars(it->second.data(), it->second.data() + it->second.size(), n);
    // The pointer test refuses trailing characters, so "50x" is an error and not 50.
    if (r.ec != std::errc{} || r.ptr != it->second.data() + it->second.size() || n < 1 || n > 1000)
      return WebError(400, "limit must be 1 to 1000");
    limit = static_cast<std::size_t>(n);
  }
  std::optional<DateTime> since;
  if (const auto it = request.query.find("since"); it != request.query.end()) {
    since = ParseLocalTime(it->second);
    if (!since) return WebError(400, "since must be a time as 2027-01-03T14:30:00");
  }
  // This run's hits first: they have their identity and may still be held.
  std::vector<HitEvent> listed;
  // A hit of this run may also be in the log, where it has no serial to compare. Start second,
  // channel and frequency stand in for it: starts of 14:30:05.7 and 14:30:05 give the same key,
  // and the logged copy is left out.
  std::set<std::tuple<std::int64_t, int, std::int32_t>> seen;
  const auto key = [](DateTime start, int channel, std::int32_t freq) {
    return std::tuple{std::chrono::floor<std::chrono::seconds>(start).time_since_epoch().count(), channel, freq};
  };
  for (const HitEvent& e : recent_) {
    if (since && e.hit.start < *since) continue;
    listed.push_back(e);
    seen.insert(key(e.hit.start, e.hit.channel, e.hit.freq));
  }
  // Then the log's, newest kept: a ring of `limit` as the file is read from its start.
  std::deque<LoggedHit> logged;
  HitLogReader reader(hitLogPath.empty() ? DefaultHitLogPath() : hitLogPath);
  for (bool more = true; more;) {
    HitLogReader::Slice slice = reader.Read(1 << 20);
    more = slice.more;
    // What was read before a restart is dropped, so that earlier slices do not mix with the new
    // reading.
    if (slice.restarted) logged.clear();
    for (LoggedHit& hit : slice.hits) {
      if ((since && hit.start < *since) || seen.count(key(hit.start, hit.channel, hit.freq))) continue;
      logged.push_back(std::move(hit));
      // With a limit of 2, logged hits a, b and c leave b and c.
      if (logged.size() > limit) logged.pop_front();
    }
  }
  for (LoggedHit& l : logged) {
    HitRecord hit;
    hit.start = l.start;
    hit.channel = l.channel;
    hit.freq = l.freq;
    hit.mode = l.mode;
    // Clamped before the narrowing: 300 becomes 255, where the bare cast would give 44.
    hit.strongest = static_cast<std::uint8_t>(std::clamp(l.strongest, 0, 255));
    hit.service = std::move(l.service);
    listed.push_back({HitPhase::End, std::move(hit), l.duration});
  }
  // Stable, so of two hits with the same start this run's stays ahead of the logged one.
  std::stable_sort(listed.begin(), listed.end(), [](const HitEvent& a, const HitEvent& b) { return a.hit.start > b.hit.start; });
  if (listed.size() > limit) listed.resize(limit);
  std::string out = "{\"hits\":[";
  for (std::size_t n = 0; n < listed.size(); ++n) {
    if (n > 0) out += ',';
    out += EntryJson(listed[n]);
  }
  return {200, out + "]}"};
}

// Seven days unless "days" says otherwise. The summary's end is the host's clock, not the system's
// read directly, so it follows whatever calendar the program runs on.
WebResponse WebApi::Summary(const WebRequest& request) const {
  int days = 7;
  if (const auto it = request.query.find("days"); it != request.query.end()) {
    const auto r = std::from_chars(it->second.data(), it->second.data() + it->second.size(), days);
    if (r.ec != std::errc{} || r.ptr != it->second.data() + it->second.size() || days < 1 || days > 3650)
      return WebError(400, "days must be 1 to 3650");
  }
  const HitSummary summary =
      SummariseHitLog(hitLogPath.empty() ? DefaultHitLogPath() : hitLogPath, days, parts_.host.Now());
  return {200, fmt::format("{{\"found\":{},\"days\":{},\"text\":{}}}", summary.found ? "true" : "false", days,
                           JsonQuote(summary.text))};
}

}  // namespace sv
