// The web page's API on the test host: each route right and wrong, bad input answered with a
// JSON error and nothing changed, posts answered only once the request loop has carried them
// out, and the WebSocket's events (state, hits, log lines) bounded.

#include "remote/web_api.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <fstream>
#include <string>

#include "app/remote_parts.h"
#include "core/null_objects.h"
#include "engine/engine.h"
#include "engine/hit_log.h"
#include "scratch_dir.h"
#include "test_host.h"
#include "ui/panel_flags.h"

namespace sv {
namespace {

class AnsweringRadio : public NoRadio {
 public:
  bool answers = true;
  bool LastAnswered() const override { return answers; }
};

// GoogleTest builds a new fixture for each test, so the App and its queue start fresh; the checks
// that no request was posted rely on a count starting at 0.
class WebApiTest : public ::testing::Test {
 protected:
  WebApiTest() {
    // Frequencies are held in steps of 10 Hz while the API speaks in Hz: 14500000 here is
    // 145000000 there. The step below follows the same rule, 500 being 5000 Hz.
    app.Cur.Freq = 14500000;
    app.Cur.Mode = 1;
    // The VFO stands on channel 12 and at that channel's own frequency, set below. Both must agree
    // for the state to name the channel's service.
    app.Cur.Channel = 12;
    app.StepValue = 500;
    app.SetRadio(radio);
    app.SetEngine(engine);
    app.Store.Channels[12].Valid = kTrue;
    app.Store.Channels[12].Freq = 14500000;
    app.Store.Channels[12].Service = "Repeater";
    api.station = "Shack";
    api.hitLogPath = dir / "hits.csv";
  }

  WebOutcome Send(const std::string& method, const std::string& path, const std::string& body = {},
                  std::map<std::string, std::string> query = {}) {
    return api.Handle(WebRequest{method, path, std::move(query), body});
  }
  // A request answered at once.
  WebResponse Now(const std::string& method, const std::string& path, const std::string& body = {},
                  std::map<std::string, std::string> query = {}) {
    // If the request turns out to be pending, the test is marked failed and a response with status
    // 0 is returned, which is no HTTP status, so a caller's status check fails as well instead of
    // std::get throwing.
    WebOutcome out = Send(method, path, body, std::move(query));
    EXPECT_TRUE(std::holds_alternative<WebResponse>(out)) << method << " " << path << " " << body;
    return std::holds_alternative<WebResponse>(out) ? std::get<WebResponse>(out) : WebResponse{0, {}};
  }
  // A post, answered once the loop has run the step that carries it out.
  WebResponse Carried(const std::string& path, const std::string& body, bool radioAnswers = true) {
    // The order matters here: the ticket must still be waiting after the post, one request step
    // must settle it, and finish is called after that so the state it reports is the new one.
    WebOutcome out = Send("POST", path, body);
    if (!std::holds_alternative<WebPending>(out)) {
      ADD_FAILURE() << path << " " << body << " answered before the loop ran";
      return std::get<WebResponse>(out);
    }
    WebPending& pending = std::get<WebPending>(out);
    EXPECT_EQ(pending.ticket.Outcome(), RequestOutcome::Waiting) << path << " " << body;
    // The radio's answer is switched for this one step and restored right after it, so a silent
    // radio does not carry over into the next call.
    radio.answers = radioAnswers;
    app.RunRequestStep();
    radio.answers = true;
    EXPECT_TRUE(pending.ticket.Done()) << path << " " << body;
    return pending.finish(pending.ticket.Outcome());
  }

  // Builds an event for a hit at 14:00 on 3 January 2027 plus the given seconds. The serial
  // becomes the id in the JSON, and the quotes in the service name make sure that escaping is
  // exercised.
  HitEvent Hit(std::uint64_t serial, HitPhase phase, int second) {
    HitEvent e;
    e.phase = phase;
    e.hit.serial = serial;
    e.hit.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + std::chrono::hours{14} +
                  std::chrono::seconds{second};
    e.hit.channel = 3;
    e.hit.freq = 15492000;
    e.hit.mode = 4;
    e.hit.strongest = 7;
    e.hit.service = "Air \"tower\"";
    e.hit.audio = "2027-01-03/hit.wav";
    e.held = std::chrono::milliseconds{1500};
    return e;
  }

  testing::ScratchDir dir{"sv-webapi"};
  TestHost host;
  App app{host};
  AnsweringRadio radio;
  Engine engine{app};
  PanelFlags flags;
  VfoPanel vfo{app, flags};
  // Members are built in the order they are declared: the App needs the host, the engine and the
  // VFO panel need the App, and the API needs the engine's hit stream and the panel. Moving this
  // line up would hand it references to objects not yet built.
  WebApi api{WebApiPartsOf(app), engine.hitStream, vfo};
};

TEST_F(WebApiTest, StateAsTheVfoShowsIt) {
  app.SignalLevel = 6;
  const WebResponse r = Now("GET", "/api/state");
  EXPECT_EQ(r.status, 200);
  // The whole body is compared, so the order of the fields counts too. The radio's name is cut
  // after its last character that is not a blank, because the JSON leaves out trailing padding.
  EXPECT_EQ(r.body,
            "{\"frequency_hz\":145000000,\"mode\":\"FM\",\"channel\":12,\"service\":\"Repeater\",\"signal\":6,"
            "\"operation\":\"manual\",\"radio\":{\"name\":\"" +
                std::string(app.SelectedRadio().Name).substr(0, std::string(app.SelectedRadio().Name).find_last_not_of(' ') + 1) +
                "\",\"protocol\":\"" + std::string(ProtocolRowOf(app.SelectedRadio().Protocol).name) +
                "\"},\"answering\":true,\"station\":\"Shack\",\"step_hz\":5000,\"locked_out\":false,\"priority\":false}");
  // The files keep their text in Windows-1252: the page shows it as the listener typed it.
  app.Store.Channels[12].Service = "Caf\xE9";
  // Byte E9 in Windows-1252 is U+00E9, which takes two bytes in UTF-8, so copying the stored text
  // unchanged would produce invalid JSON.
  EXPECT_NE(Now("GET", "/api/state").body.find("\"service\":\"Caf\u00e9\""), std::string::npos);
  // 100 steps of 10 Hz put the VFO 1 kHz away from channel 12 while the channel number stays the
  // same.
  app.Cur.Freq = 14500100;
  EXPECT_NE(Now("GET", "/api/state").body.find("\"service\":\"\""), std::string::npos)
      << "off the channel's frequency the VFO names no service";
  EXPECT_EQ(Now("HEAD", "/api/state").status, 200);
}

TEST_F(WebApiTest, WrongRoutesAndMethods) {
  struct Case {
    const char* method;
    const char* path;
    int status;
  };
  // Paths match exactly, so a capital letter or a trailing slash gives 404. A known path with the
  // wrong method gives 405, and methods are case-sensitive too, as "get" shows.
  const Case cases[] = {
      {"GET", "/api", 404},          {"GET", "/api/", 404},         {"GET", "/api/State", 404},
      {"GET", "/api/state/", 404},   {"GET", "/api/nothing", 404},  {"POST", "/api/state", 405},
      {"PUT", "/api/state", 405},    {"DELETE", "/api/hits", 405},  {"POST", "/api/hits/summary", 405},
      {"POST", "/api/log", 405},     {"GET", "/api/tune", 405},     {"HEAD", "/api/operation", 405},
      {"PUT", "/api/lockout", 405},  {"get", "/api/state", 405},    {"GET", "/api/step", 405},
  };
  const std::string before = api.StateJson();
  for (const Case& c : cases) {
    // Each call carries a body that would be valid for the operation route, so a request sent to
    // the wrong handler would show up as a posted request.
    const WebResponse r = Now(c.method, c.path, "{\"operation\":\"scan\"}");
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(r.body.starts_with("{\"error\":\"")) << r.body;
  }
  EXPECT_EQ(app.Queue.RequestsPosted, 0u);
  EXPECT_EQ(api.StateJson(), before);
}

TEST_F(WebApiTest, BadPostsChangeNothing) {
  struct Case {
    const char* path;
    const char* body;
  };
  // Types are strict: a number in quotes, a fraction or a repeated key is refused rather than
  // converted. 99999999999 Hz is about 10,000,000,000 steps of 10 Hz, more than a 32-bit integer
  // holds. Operation names are case-sensitive, channels run from 0 to 999, clear has to be the
  // value true, and a direction is 1 or -1.
  const Case cases[] = {
      {"/api/tune", ""},
      {"/api/tune", "frequency_hz=146520000"},
      {"/api/tune", "{\"frequency_hz\":146520000"},
      {"/api/tune", "{}"},
      {"/api/tune", "{\"frequency_hz\":\"146520000\"}"},
      {"/api/tune", "{\"frequency_hz\":146520000.5}"},
      {"/api/tune", "{\"frequency_hz\":0}"},
      {"/api/tune", "{\"frequency_hz\":-146520000}"},
      {"/api/tune", "{\"frequency_hz\":1e20}"},
      {"/api/tune", "{\"frequency_hz\":99999999999}"},
      {"/api/tune", "{\"frequency_hz\":146520000,\"mode\":\"XYZ\"}"},
      {"/api/tune", "{\"frequency_hz\":146520000,\"mode\":4}"},
      {"/api/tune", "{\"frequency_hz\":146520000,\"mode\":\"n/a\"}"},
      {"/api/tune", "{\"frequency_hz\":[146520000]}"},
      {"/api/operation", "{}"},
      {"/api/operation", "{\"operation\":\"Scan\"}"},
      {"/api/operation", "{\"operation\":\"load_all\"}"},
      {"/api/operation", "{\"operation\":1}"},
      {"/api/operation", "{\"operation\":\"scan\",\"operation\":\"search\"}"},
      {"/api/lockout", "{}"},
      {"/api/lockout", "{\"channel\":-1}"},
      {"/api/lockout", "{\"channel\":1000}"},
      {"/api/lockout", "{\"channel\":1.5}"},
      {"/api/lockout", "{\"channel\":\"5\"}"},
      {"/api/lockout", "{\"clear\":false}"},
      {"/api/lockout", "{\"clear\":1}"},
      {"/api/step", "{\"direction\":0}"},
      {"/api/step", "{\"direction\":2}"},
      {"/api/step", "{\"direction\":\"up\"}"},
      {"/api/step", "{}"},
  };
  // Locked beforehand so that a bad body mistaken for a clear, such as {"clear":1}, would be
  // noticed at the end.
  app.LockedOut[5] = true;
  const std::string before = api.StateJson();
  // A copy of the log's lines, since a refused post must not write a message there either.
  const auto lines = app.MessageLines;
  for (const Case& c : cases) {
    const WebResponse r = Now("POST", c.path, c.body);
    EXPECT_EQ(r.status, 400) << c.path << " " << c.body;
    EXPECT_TRUE(r.body.starts_with("{\"error\":\"")) << r.body;
  }
  EXPECT_EQ(app.Queue.RequestsPosted, 0u);
  EXPECT_EQ(api.StateJson(), before);
  EXPECT_EQ(app.MessageLines, lines);
  EXPECT_TRUE(app.LockedOut[5]);
}

TEST_F(WebApiTest, FrequencyOutsideTheRadioIsRefused) {
  app.SelectedRadio().MinFreq = 5000;      // 50 kHz
  app.SelectedRadio().MaxFreq = 99900000;  // 999 MHz
  // 49990 Hz is one 10 Hz step below the minimum, and 999000010 Hz is one step above the maximum.
  // The maximum itself is still accepted, as the last call shows.
  EXPECT_EQ(Now("POST", "/api/tune", "{\"frequency_hz\":49990}").status, 400);
  EXPECT_EQ(Now("POST", "/api/tune", "{\"frequency_hz\":999000010}").status, 400);
  EXPECT_EQ(app.Queue.RequestsPosted, 0u);
  EXPECT_EQ(Carried("/api/tune", "{\"frequency_hz\":999000000}").status, 200);
}

TEST_F(WebApiTest, TuneIsAnsweredOnceCarriedOut) {
  // The mode's name is accepted in lower case and comes back as the radio table spells it, AM,
  // which is number 4 in the App.
  const WebResponse r = Carried("/api/tune", "{\"frequency_hz\": 146520000, \"mode\": \"am\"}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(r.body.starts_with("{\"outcome\":\"carried_out\",\"state\":{\"frequency_hz\":146520000,\"mode\":\"AM\""))
      << r.body;
  EXPECT_EQ(app.Cur.Freq, 14652000);
  EXPECT_EQ(app.Cur.Mode, 4);

  // Half a 10 Hz step goes to the even one; the mode stays when none is given.
  struct Case {
    std::int64_t hz;
    std::int32_t freq;
  };
  // 146520005 Hz is 14652000.5 steps and goes down to 14652000, while 146520015 Hz is 14652001.5
  // steps and goes up to 14652002. A value off the half, such as 146520006, goes to the nearest
  // step, 14652001.
  for (const Case c : {Case{146520004, 14652000}, Case{146520005, 14652000}, Case{146520015, 14652002},
                       Case{146520016, 14652002}, Case{146520006, 14652001}}) {
    EXPECT_EQ(Carried("/api/tune", fmt::format("{{\"frequency_hz\":{}}}", c.hz)).status, 200);
    EXPECT_EQ(app.Cur.Freq, c.freq) << c.hz;
    EXPECT_EQ(app.Cur.Mode, 4);
  }

  // The request step does run here, but the radio stays silent, so the ticket settles as not
  // answered and the reply is 504 instead of 200.
  const WebResponse silent = Carried("/api/tune", "{\"frequency_hz\":146000000}", false);
  EXPECT_EQ(silent.status, 504) << silent.body;
  EXPECT_TRUE(silent.body.starts_with("{\"outcome\":\"not_answered\"")) << silent.body;
}

TEST_F(WebApiTest, ATuneNeedsAModeBeforeTheRadioToldIts) {
  app.Cur.Mode = 0;
  // With mode 0 there is no current mode to keep, so a tune that names none is refused before
  // anything is posted. The status is 409 because the request itself is well formed; naming a mode
  // makes the same tune work.
  const WebResponse r = Now("POST", "/api/tune", "{\"frequency_hz\":146520000}");
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_TRUE(r.body.starts_with("{\"error\":")) << r.body;
  EXPECT_EQ(app.Queue.RequestsPosted, 0u);
  EXPECT_EQ(Carried("/api/tune", "{\"frequency_hz\":146520000,\"mode\":\"FM\"}").status, 200);
  EXPECT_EQ(app.Cur.Mode, 1);
}

TEST_F(WebApiTest, ATuneReplacedBeforeItRan) {
  WebOutcome out = Send("POST", "/api/tune", "{\"frequency_hz\":146520000}");
  ASSERT_TRUE(std::holds_alternative<WebPending>(out));
  // A second request takes the tune's place before any step runs, and the ticket reports that at
  // once. The pending reply can therefore be finished without running the loop, and gives 409.
  app.Queue.PostRequest(RequestCode::Scan);
  const WebPending& pending = std::get<WebPending>(out);
  EXPECT_EQ(pending.ticket.Outcome(), RequestOutcome::Replaced);
  const WebResponse r = pending.finish(pending.ticket.Outcome());
  EXPECT_EQ(r.status, 409);
  EXPECT_TRUE(r.body.starts_with("{\"outcome\":\"replaced\"")) << r.body;
}

TEST_F(WebApiTest, OperationsGoThroughTheModeButtons) {
  // Both fields are set so that the App looks as if it were scanning, which gives the change to
  // manual something to do.
  app.Queue.Request = RequestCode::Scan;
  app.Queue.BaseMode = RequestCode::Scan;
  EXPECT_NE(api.StateJson().find("\"operation\":\"scan\""), std::string::npos);
  const WebResponse r = Carried("/api/operation", "{\"operation\":\"manual\"}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find("\"operation\":\"manual\""), std::string::npos) << r.body;
  EXPECT_EQ(app.Queue.BaseMode, RequestCode::Manual);

  // The operation already running posts nothing, and is answered at once.
  const std::uint64_t posted = app.Queue.RequestsPosted;
  // The reply is still a pending one, but its ticket is done from the start, so a server can treat
  // both cases alike.
  WebOutcome again = Send("POST", "/api/operation", "{\"operation\":\"manual\"}");
  ASSERT_TRUE(std::holds_alternative<WebPending>(again));
  EXPECT_TRUE(std::get<WebPending>(again).ticket.Done());
  EXPECT_EQ(app.Queue.RequestsPosted, posted);

  WebOutcome scan = Send("POST", "/api/operation", "{\"operation\":\"scan\"}");
  ASSERT_TRUE(std::holds_alternative<WebPending>(scan));
  EXPECT_FALSE(std::get<WebPending>(scan).ticket.Done()) << "waits for the Scan step to start";
  // The post has put Scan into the queue, but its ticket stays open because no request step is run
  // here.
  EXPECT_EQ(app.Queue.Request, RequestCode::Scan);
}

TEST_F(WebApiTest, LockoutAndClear) {
  // Lockouts don't go through the request loop, so these posts are answered directly. The next two
  // use 0 and 999, the two ends of the channel range.
  WebResponse r = Now("POST", "/api/lockout", "{\"channel\":12}");
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(app.LockedOut[12]);
  EXPECT_NE(r.body.find("\"locked_out\":true"), std::string::npos) << r.body;
  EXPECT_EQ(Now("POST", "/api/lockout", "{\"channel\":0}").status, 200);
  EXPECT_EQ(Now("POST", "/api/lockout", "{\"channel\":999}").status, 200);
  r = Now("POST", "/api/lockout", "{\"clear\":true}");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(std::count(app.LockedOut.begin(), app.LockedOut.end(), true), 0);
  // The three channels are 12, 0 and 999. The message is looked for at index 0, where the newest
  // line stands.
  EXPECT_NE(app.MessageLines[0].find("Lockouts cleared (3 channels)"), std::string::npos) << app.MessageLines[0];
}

TEST_F(WebApiTest, StepGoesAsTheUpAndDownButtons) {
  const WebResponse up = Carried("/api/step", "{\"direction\":1}");
  EXPECT_EQ(up.status, 200) << up.body;
  // 5 kHz is 500 steps of 10 Hz: 14500000 goes up to 14500500, and two steps down then end at
  // 14499500, one step below the start.
  EXPECT_EQ(app.Cur.Freq, 14500500);
  Carried("/api/step", "{\"direction\":-1}");
  Carried("/api/step", "{\"direction\":-1}");
  EXPECT_EQ(app.Cur.Freq, 14499500);
}

TEST_F(WebApiTest, HitsOfThisRunAndTheLog) {
  // These two hits exist just in the log file: one starts 29 hours before 14:00, at 09:00 the day
  // before, and the other one hour before, at 13:00.
  HitRecord fire = Hit(0, HitPhase::End, 0).hit;
  fire.start -= std::chrono::hours{29};
  fire.service = "Fire";
  HitRecord police = Hit(0, HitPhase::End, 0).hit;
  police.start -= std::chrono::hours{1};
  police.service = "Police";
  // The log also holds this run's first hit once it ended: listed once, as this run's.
  std::ofstream(dir / "hits.csv") << HitLogHeader() << HitLogLine(fire, std::chrono::seconds{3}, 0)
                                   << HitLogLine(police, std::chrono::seconds{12}, 0)
                                   << HitLogLine(Hit(1, HitPhase::End, 0).hit, std::chrono::milliseconds{1500},
                                                 UtcOffsetMinutes(Hit(1, HitPhase::End, 0).hit.start));
  // Hit 1 is announced twice, at its begin and its end. The end updates the entry already there,
  // which is why the list shows it once, with ended set to true.
  engine.hitStream.Announce(Hit(1, HitPhase::Begin, 0));
  engine.hitStream.Announce(Hit(2, HitPhase::Begin, 30));
  engine.hitStream.Announce(Hit(1, HitPhase::End, 0));
  WebResponse r = Now("GET", "/api/hits");
  ASSERT_EQ(r.status, 200);
  const std::size_t second = r.body.find("\"id\":2");
  const std::size_t first = r.body.find("\"id\":1");
  ASSERT_NE(second, std::string::npos) << r.body;
  ASSERT_NE(first, std::string::npos) << r.body;
  EXPECT_LT(second, first) << "newest first: " << r.body;
  EXPECT_NE(r.body.find("\"frequency_hz\":154920000,\"mode\":\"AM\",\"strongest\":7,"
                        "\"service\":\"Air \\\"tower\\\"\",\"audio\":\"2027-01-03/hit.wav\",\"ended\":true"),
            std::string::npos)
      << r.body;
  EXPECT_NE(r.body.find("\"service\":\"Police\""), std::string::npos) << "the log's hits follow: " << r.body;
  EXPECT_NE(r.body.find("\"service\":\"Fire\""), std::string::npos) << r.body;
  // Each hit is one JSON object, so the opening braces less the outer one count the hits: two of
  // this run and two from the log.
  EXPECT_EQ(std::count(r.body.begin(), r.body.end(), '{') - 1, 4) << "the logged copy of hit 1 left out: " << r.body;

  // 13:30 falls between the logged hit at 13:00, which drops out, and hit 2 at 14:00:30, which
  // stays.
  r = Now("GET", "/api/hits", {}, {{"since", "2027-01-03T13:30:00"}});
  EXPECT_EQ(r.body.find("Police"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"id\":2"), std::string::npos) << r.body;
  r = Now("GET", "/api/hits", {}, {{"limit", "1"}});
  EXPECT_NE(r.body.find("\"id\":2"), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("\"id\":1"), std::string::npos) << r.body;

  // The limit runs from 1 to 1000 and has to be a number through to its last character, so 5x is
  // refused rather than read as 5.
  for (const char* limit : {"0", "1001", "-1", "x", "5x", ""})
    EXPECT_EQ(Now("GET", "/api/hits", {}, {{"limit", limit}}).status, 400) << limit;
  // The time is checked against the calendar, not just its shape: month 13, 30 February and hour
  // 25 fail, and so does a date without leading zeros.
  for (const char* since : {"yesterday", "2027-13-01", "2027-02-30T00:00:00", "2027-01-03T25:00:00", "2027-1-3"})
    EXPECT_EQ(Now("GET", "/api/hits", {}, {{"since", since}}).status, 400) << since;
}

TEST_F(WebApiTest, SummaryAsTheCommandLineShowsIt) {
  // No log has been written in this test's directory, so nothing is found; the reply is still a
  // 200 that repeats the days asked for.
  WebResponse r = Now("GET", "/api/hits/summary", {}, {{"days", "3"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.starts_with("{\"found\":false,\"days\":3,")) << r.body;
  // The range of days is 1 to 3650, and the values on either side of it are refused.
  for (const char* days : {"0", "3651", "x", "-2"})
    EXPECT_EQ(Now("GET", "/api/hits/summary", {}, {{"days", days}}).status, 400) << days;
}

TEST_F(WebApiTest, EventsForTheWebSocket) {
  // The first call reports the state even though nothing has changed, so a new listener has
  // something to start from.
  std::vector<std::string> events = api.TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].starts_with("{\"type\":\"state\",\"state\":{")) << events[0];
  EXPECT_TRUE(api.TakeEvents().empty()) << "the state is told again only when it changes";

  // The signal changes first, then two lines are logged and a hit begins, but the events come out
  // by kind: hits, then the state, then the log lines.
  app.SignalLevel = 3;
  app.LogMessage("first");
  app.LogMessage("second");
  engine.hitStream.Announce(Hit(9, HitPhase::Begin, 0));
  events = api.TakeEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[0].starts_with("{\"type\":\"hit\",\"event\":\"begin\",\"hit\":{\"id\":9,")) << events[0];
  EXPECT_NE(events[1].find("\"signal\":3"), std::string::npos) << events[1];
  EXPECT_NE(events[2].find("\"line\":\""), std::string::npos);
  EXPECT_NE(events[2].find("first"), std::string::npos) << "oldest line first: " << events[2];
  EXPECT_NE(events[3].find("second"), std::string::npos) << events[3];

  // A server that stops taking them keeps only the newest.
  for (std::uint64_t n = 0; n < 1000; ++n) engine.hitStream.Announce(Hit(100 + n, HitPhase::Begin, 0));
  // The last of the 1000 hits has id 100 + 999 = 1099. It has to survive the cap, so the oldest
  // events are the ones dropped.
  events = api.TakeEvents();
  EXPECT_EQ(events.size(), WebApi::kMaxEvents);
  EXPECT_NE(events.back().find("\"id\":1099"), std::string::npos);
  const std::string all = Now("GET", "/api/hits", {}, {{"limit", "1000"}}).body;
  // This directory has no hit log, so the objects counted are this run's hits, held to a cap of
  // their own that is separate from the one on events.
  EXPECT_EQ(std::count(all.begin(), all.end(), '{') - 1, static_cast<long>(WebApi::kRecentHits))
      << "this run's hits kept for the page";
}

TEST_F(WebApiTest, LogLines) {
  app.LogMessage("one");
  app.LogMessage("two \"quoted\"");
  const WebResponse r = Now("GET", "/api/log");
  EXPECT_EQ(r.status, 200);
  const std::size_t one = r.body.find("one");
  // In the JSON text each quote has a backslash before it, which is what this literal spells out.
  const std::size_t two = r.body.find("two \\\"quoted\\\"");
  ASSERT_NE(one, std::string::npos) << r.body;
  ASSERT_NE(two, std::string::npos) << r.body;
  EXPECT_LT(one, two) << "oldest first";
}

}  // namespace
}  // namespace sv
