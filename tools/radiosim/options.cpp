#include "radiosim/options.h"

#include <fmt/format.h>

#include "radiosim/parse_util.h"
#include "radiosim/sim_protocols.h"

namespace sv::radiosim {

namespace {
constexpr int kLargestAddress = 0xEF;
constexpr int kFastestBaud = 4'000'000;
constexpr std::int64_t kLongestLatencyMs = 60'000;
constexpr std::int64_t kLargestSeed = 999'999'999'999'999'999;
}  // namespace

bool IsCivProtocol(const std::string& protocol) {
  const SimProtocolRow* row = FindSimProtocol(protocol);
  return row != nullptr && row->civ;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) {
        error = fmt::format("{} needs a value", name);
        return std::nullopt;
      }
      return args[++i];
    };
    auto flag = [&]() {
      if (inlineValue) {
        error = fmt::format("{} takes no value", name);
        return false;
      }
      return true;
    };

    if (name == "--help" || name == "-h") {
      if (!flag()) return false;
      options.help = true;
    } else if (name == "--no-echo") {
      if (!flag()) return false;
      options.echo = false;
    } else if (name == "--log-times") {
      if (!flag()) return false;
      options.logTimes = true;
    } else if (name == "--transceive") {
      if (!flag()) return false;
      options.transceive = true;
    } else if (name == "--protocol") {
      const auto v = value();
      if (!v) return false;
      std::string lower;
      for (char c : *v) lower.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
      if (FindSimProtocol(lower) == nullptr) {
        error = fmt::format("--protocol {}: expected {}", *v, SimProtocolList(", ", " or "));
        return false;
      }
      options.protocol = lower;
    } else if (name == "--link") {
      const auto v = value();
      if (!v) return false;
      if (v->empty()) {
        error = "--link needs a path";
        return false;
      }
      options.link = *v;
    } else if (name == "--address") {
      const auto v = value();
      if (!v) return false;
      const auto n = ParseCount(*v, kLargestAddress);
      if (!n || *n == 0) {
        error = fmt::format("--address {}: expected a decimal address 1..{}", *v, kLargestAddress);
        return false;
      }
      options.address = static_cast<int>(*n);
    } else if (name == "--baud") {
      const auto v = value();
      if (!v) return false;
      const auto n = ParseCount(*v, kFastestBaud);
      if (!n) {
        error = fmt::format("--baud {}: expected 0..{}", *v, kFastestBaud);
        return false;
      }
      options.baud = static_cast<int>(*n);
    } else if (name == "--freq") {
      const auto v = value();
      if (!v) return false;
      const auto f = ParseMhz(*v);
      if (!f) {
        error = fmt::format("--freq {}: expected megahertz such as 145.5", *v);
        return false;
      }
      options.freq = *f;
    } else if (name == "--mode") {
      const auto v = value();
      if (!v) return false;
      options.mode = *v;
    } else if (name == "--range") {
      const auto v = value();
      if (!v) return false;
      const auto parts = Split(*v, ':');
      std::optional<Freq> low;
      std::optional<Freq> high;
      if (parts.size() == 2) {
        low = ParseMhz(parts[0]);
        high = ParseMhz(parts[1]);
      }
      if (!low || !high || *low > *high) {
        error = fmt::format("--range {}: expected MIN_MHZ:MAX_MHZ", *v);
        return false;
      }
      options.minFreq = low;
      options.maxFreq = high;
    } else if (name == "--signal") {
      const auto v = value();
      if (!v) return false;
      const auto signal = ParseSignal(*v, error);
      if (!signal) return false;
      options.signals.push_back(*signal);
    } else if (name == "--fault") {
      const auto v = value();
      if (!v) return false;
      if (!AddFault(options.faults, *v, error)) return false;
    } else if (name == "--latency") {
      const auto v = value();
      if (!v) return false;
      const auto parts = Split(*v, ':');
      std::optional<std::int64_t> base;
      std::optional<std::int64_t> jitter = 0;
      if (parts.size() == 1 || parts.size() == 2) {
        base = ParseCount(parts[0], kLongestLatencyMs);
        if (parts.size() == 2) jitter = ParseCount(parts[1], kLongestLatencyMs);
      }
      if (!base || !jitter) {
        error = fmt::format("--latency {}: expected MS or MS:JITTER, whole milliseconds up to {}", *v,
                            kLongestLatencyMs);
        return false;
      }
      options.latency = std::chrono::milliseconds(*base);
      options.latencyJitter = std::chrono::milliseconds(*jitter);
    } else if (name == "--seed") {
      const auto v = value();
      if (!v) return false;
      const auto n = ParseCount(*v, kLargestSeed);
      if (!n) {
        error = fmt::format("--seed {}: expected a decimal number", *v);
        return false;
      }
      options.seed = static_cast<std::uint64_t>(*n);
    } else if (name == "--log") {
      const auto v = value();
      if (!v) return false;
      options.logPath = *v;
    } else if (name == "--memory") {
      const auto v = value();
      if (!v) return false;
      if (v->empty()) {
        error = "--memory needs a file";
        return false;
      }
      options.memoryPath = *v;
    } else {
      error = fmt::format("unknown argument {}", args[i]);
      return false;
    }
  }
  if (options.help) return true;
  if (options.protocol.empty()) {
    error = "--protocol is required";
    return false;
  }
  if (options.link.empty()) {
    error = "--link is required";
    return false;
  }
  if (!IsCivProtocol(options.protocol)) {
    const char* civOnly = options.transceive ? "--transceive"
                          : !options.echo    ? "--no-echo"
                          : options.faults.announce ? "--fault announce"
                                                    : nullptr;
    if (civOnly != nullptr) {
      error = fmt::format("{} is for the CI-V protocols (icom, opto) only", civOnly);
      return false;
    }
  }
  return true;
}

std::string UsageText() {
  return "Usage: radiosim --protocol " + SimProtocolList("|", "|") + R"( --link PATH [options]

Simulates a receiver on a pseudo-terminal. PATH becomes a symbolic link to the
terminal (an existing link is replaced); the simulator answers there until
SIGTERM or SIGINT, then removes the link and exits 0. A line "radiosim ready: ..."
on standard output tells that the link is in place.

Options:
  --protocol NAME        the command set, and the radios it stands for:
)" + SimProtocolModels(25, 79) + R"(  --link PATH            the symbolic link to make
  --address N            CI-V address of the radio, decimal (default 8)
  --baud N               the line's speed both ways, 10 bits a byte: the
                         radio hears a command at N baud before it acts, and
                         answers at N baud (default 9600, the usual speed of
                         the program's radio profiles; 0: unpaced)
  --freq MHZ             VFO A (and B) at start (default 145.00000)
  --mode NAME            mode at start (default FM):
                           icom, opto: LSB USB AM CW FSK FM FMN SSB WFM FMW
                           kenwood:    LSB USB CW FM AM FSK CWR FSKR FMN FMW
                           aor3000:    FM WFM AM LSB USB CW FMN NFM FMW
                           aor8000:    WFM FM AM USB LSB CW FMW FMN NFM
  --range MIN:MAX        frequencies accepted, in MHz (default 0.1:1999.99999);
                         others are refused
  --signal MHZ:LEVEL[:ON_MS:OFF_MS]
                         a signal on MHZ with strength LEVEL (0..12, S units);
                         with ON_MS:OFF_MS it is on for ON_MS then off for
                         OFF_MS, repeating from the start; repeatable. It
                         opens the squelch and drives the signal reports
                         (CI-V 15 01/15 02, Kenwood SM, AOR3000 Y, AOR8000 LM)
  --memory FILE          the radio's memory channels: read at start, written
                         back at exit (also on SIGTERM); one line per filled
                         channel, CHANNEL,MHZ,MODE,ATT such as
                         12,146.52000,FM,0 (channels 0..999, MODE a --mode
                         name, ATT 0 or 1). A missing file is an empty memory.
  --transceive           CI-V: announce each new frequency to all stations
                         (FE FE 00 <address> 00 <frequency> FD)
  --fault KIND[:ARGS]    misbehave; repeatable:
                           silent:START_MS:LEN_MS  hear and answer nothing (no
                                                   echo either) in that window
                           reject:CMD              refuse command CMD without
                                                   carrying it out: CI-V command
                                                   byte in hex (FA), kenwood two
                                                   letters ("?;"), aor3000 the
                                                   line's first letter, aor8000
                                                   the line's first field ("?")
                           ignore:CMD              carry out CMD and answer
                                                   nothing (a query the radio
                                                   does not know, as some
                                                   Kenwoods do with ID)
                           garbage:N               stray bytes before every Nth
                                                   reply
                           split[:PAUSE_MS]        each reply in two writes,
                                                   PAUSE_MS apart (default 20)
                           announce                CI-V: a frame between two
                                                   other stations before each
                                                   reply
  --latency MS[:JITTER]  answer each command MS milliseconds late, plus a
                         random extra of 0..JITTER ms (uniform), as a slow
                         radio does; the CI-V echo of the command is not
                         delayed, and answers still leave in order, each
                         one after the one before
  --seed N               the draw of --latency's extra, repeatable (default:
                         a different one each run)
  --log FILE             one line per frame: "> " received, "< " sent, then
                         CI-V bytes in hex ("> FE FE 08 00 03 FD") or the text
                         of the other protocols, CR and LF as \r and \n
  --log-times            start each --log line with the milliseconds since
                         the start when the frame was complete, received or
                         sent: "1234.567 > FE FE 08 00 03 FD"
  --no-echo              CI-V: do not echo the client's frames
  --help                 this text
)";
}

}  // namespace sv::radiosim
