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
  Silent,       // every send went unanswered, or the radio talked past the byte budget
  Interrupted,  // a mode change cut the exchange short: no answer, and no outage either
  PortFailed,   // the port took nothing
};

struct TextCommand {
  std::string text;
  char terminator = '\n';
  int maxSends = 3;
  // A setting draws no answer of its own; a query sent right behind it (Kenwood's "ID;") draws
  // one, in order, so the setting is done once that answer (the one the check completes on) is
  // in, and what came in front of it is the setting's. A time-out of silence ends such an
  // exchange at once: a radio that does not answer the query has had the setting, and it must
  // not get it twice.
  std::string verify;
};

using AnswerCheck = std::function<Verdict(const std::string& answer)>;

// `sends`, when given, learns how many times the command went out.
Outcome TextTransaction(DriverContext& ctx, const TextCommand& command, const AnswerCheck& check,
                        int* sends = nullptr);

// The outage messages of every protocol: an interrupted exchange says nothing either way.
void NoteOutcome(DriverContext& ctx, Outcome outcome, std::string_view notResponding, std::string_view respondingAgain);

}  // namespace sv
