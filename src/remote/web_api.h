#pragma once
// The web page's API as a plain model: a request in (method, path, query, body), a JSON answer
// out, or a request posted to the loop whose answer waits for its ticket. The server in src/qt
// moves the bytes, checks access and serves the page and the recordings.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/radio_selection.h"
#include "core/records.h"
#include "core/request_queue.h"
#include "core/store.h"
#include "core/tuning.h"
#include "engine/hit_stream.h"
#include "platform/event_host.h"
#include "ui/vfo_panel.h"

namespace sv {

struct WebRequest {
  std::string method;
  std::string path;  // without the query
  std::map<std::string, std::string> query;
  std::string body;
};

struct WebResponse {
  int status = 200;
  std::string body;  // JSON
};

// A request carried out by the loop: the answer is made once its ticket is done.
struct WebPending {
  RequestTicket ticket;
  std::function<WebResponse(RequestOutcome)> finish;
};

using WebOutcome = std::variant<WebResponse, WebPending>;

WebResponse WebError(int status, std::string_view message);

// What the page reads and what it changes: the queue it posts to, the program's own mode buttons
// and lockouts, and the rest read only.
struct WebApiParts {
  RequestQueue& Queue;
  const Tuning& Cur;
  const ChannelStore& Store;
  RadioSelection Radios;
  const std::uint8_t& SignalLevel;
  const std::int32_t& StepValue;
  const std::array<bool, kChannelCount>& LockedOut;
  const Flag& PriorityActive;
  const std::array<std::string, 10>& MessageLines;
  EventHost& host;  // its calendar, for the hits summary's days
  // A mode button's click, as the engine carries it out.
  std::function<void(RequestCode)> SelectMode;
  // Whether the radio answered the last operation, as the dispatch knows it.
  std::function<bool()> LastAnswered;
  // The lockouts as the meter's button and the Hits window set and clear them.
  std::function<void(int)> LockOutChannel;
  std::function<void()> ClearLockouts;
};

class WebApi {
 public:
  // Hits of this run kept for the page, and for clients that come later.
  static constexpr std::size_t kRecentHits = 100;
  // Events waiting for the server to take them; past this the oldest go (a stalled server
  // never grows the queue).
  static constexpr std::size_t kMaxEvents = 256;

  WebApi(WebApiParts parts, HitStream& hits, VfoPanel& vfo);

  // The station's name shown on the page; the host name unless the configuration says otherwise.
  std::string station;
  // Whether the radio answers now, as the owner of its line knows it; unset: the last
  // operation's answer.
  std::function<bool()> answering;
  // The hit log the page reads; empty means the default under $XDG_STATE_HOME.
  std::filesystem::path hitLogPath;

  WebOutcome Handle(const WebRequest& request);

  std::string StateJson() const;
  // What changed since the last call, as the WebSocket's messages: the state when it changed,
  // hits as they begin, change and end, and new message-log lines.
  std::vector<std::string> TakeEvents();

 private:
  WebOutcome Tune(const WebRequest& request);
  WebOutcome Operation(const WebRequest& request);
  WebOutcome Lockout(const WebRequest& request);
  WebResponse Hits(const WebRequest& request) const;
  WebResponse Summary(const WebRequest& request) const;
  void Queue(std::string event);

  WebApiParts parts_;
  VfoPanel& vfo_;
  std::deque<HitEvent> recent_;
  std::deque<std::string> events_;
  std::string lastState_;
  std::string lastLogLine_;
  HitStream::Registration registration_;
};

}  // namespace sv
