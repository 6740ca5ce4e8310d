#pragma once
// One command of a text protocol (Kenwood, AOR3000, AOR8000), so that every answer is its own:
// input left over from earlier commands is dropped before the command goes out, answers are cut
// at the protocol's terminator and offered to the driver one at a time, an answer the driver
// does not take for this command's (a late answer to an earlier one) is passed over, and the
// command goes out again only after a whole time-out of silence.

#include <functional>
#include <string>

#include "radio/driver_context.h"

namespace sv {

// The driver's word on one answer.
enum class Verdict {
  Complete,  // the command's answer: decoded, the command is done
  Skip,      // not this command's answer: read on
};

enum class Outcome {
  Answered,
  Silent,       // every send went unanswered (or the port took nothing)
  Interrupted,  // a mode change cut the exchange short: no answer, and no outage either
};

struct TextCommand {
  std::string text;
  char terminator = '\n';
  int maxSends = 3;
};

using AnswerCheck = std::function<Verdict(const std::string& answer)>;

Outcome TextTransaction(DriverContext& ctx, const TextCommand& command, const AnswerCheck& check);

// The outage messages of every protocol: an interrupted exchange says nothing either way.
void NoteOutcome(DriverContext& ctx, Outcome outcome, std::string_view notResponding, std::string_view respondingAgain);

}  // namespace sv
