#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "radiosim/simulator.h"
#include "radiosim/sim_time.h"

namespace sv::radiosim {

// Keeps one direction of the line's time: at `baud` with 10 bits per byte (start, 8 data, stop), each
// byte is handed out when its last bit would have arrived, one after the other, so a reader that reads
// early sees a frame in pieces. The radio's answers go out through one, and the client's commands come
// in through another: the radio hears a command only as fast as the line carries it. Baud 0 hands
// bytes out as soon as they are queued (pauses still hold).
class Pacer {
 public:
  explicit Pacer(int baud);

  void Push(const Transmission& transmission, Elapsed now);

  struct Due {
    Bytes bytes;
    std::vector<Bytes> logLines;  // the transmissions completed by these bytes, in order
  };
  Due TakeDue(Elapsed now);

  std::optional<Elapsed> NextDue() const;
  bool Empty() const { return queue_.empty(); }
  Elapsed ByteTime() const { return byteTime_; }

 private:
  struct Byte {
    Elapsed due;
    std::uint8_t value;
    std::optional<Bytes> logLine;
  };
  std::deque<Byte> queue_;
  Elapsed byteTime_{0};
  Elapsed lineFree_{0};  // when the last queued byte will have left
};

}  // namespace sv::radiosim
