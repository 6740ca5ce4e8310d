#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "radiosim/band_plan.h"
#include "radiosim/frame_log.h"
#include "radiosim/sim_time.h"
#include "radiosim/simulator.h"

namespace sv::radiosim::test {

// "FE FE 08 00 03 FD" -> bytes. Blanks are optional between pairs.
inline Bytes Hex(std::string_view text) {
  Bytes bytes;
  int high = -1;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      continue;
    }
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

inline Elapsed Ms(long long n) { return std::chrono::milliseconds(n); }

// Everything put on the line by `exchanges`, as text.
inline std::string SentText(const std::vector<Exchange>& exchanges) {
  std::string out;
  for (const auto& exchange : exchanges) {
    for (const auto& transmission : exchange.sent) out.append(transmission.bytes.begin(), transmission.bytes.end());
  }
  return out;
}

// A radio of a text protocol behind a Simulator, its state set up by the test.
template <typename P>
struct TextRadio {
  explicit TextRadio(Faults faults = {}) : protocol(state, band), simulator(protocol, std::move(faults), false) {
    state.vfos[0] = Vfo{14'500'000, *protocol.ModeNamed("FM")};
    state.vfos[1] = Vfo{43'300'000, *protocol.ModeNamed("AM")};
  }
  std::string Send(std::string_view text, Elapsed now = Elapsed{0}) {
    return SentText(simulator.Receive(Bytes(text.begin(), text.end()), now));
  }
  RadioState state;
  BandPlan band;
  P protocol;
  Simulator simulator;
};

struct TextStep {
  std::string_view in;
  std::string_view out;
};

// Sends each step's text and expects exactly its answer.
template <typename Radio>
void RunTextSteps(Radio& radio, std::initializer_list<TextStep> steps) {
  for (const auto& step : steps) {
    EXPECT_EQ(radio.Send(step.in), step.out) << "after sending " << PrintableText(Bytes(step.in.begin(), step.in.end()));
  }
}

}  // namespace sv::radiosim::test
