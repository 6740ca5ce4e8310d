#pragma once
// The message log window.

namespace sv {

class MessageLogFeed {
 public:
  virtual ~MessageLogFeed() = default;

  // A line was added to the log: the window draws the lines again.
  virtual void MessageLogChanged() = 0;
};

}  // namespace sv
