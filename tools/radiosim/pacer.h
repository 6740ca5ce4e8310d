#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "radiosim/simulator.h"
#include "radiosim/sim_time.h"

namespace radiosim {

// Keeps the line's time: at `baud` with 10 bits per byte (start, 8 data, stop), each byte is handed
// out when its last bit would have arrived, one after the other, so a client that reads early sees a
// frame in pieces. Baud 0 hands bytes out as soon as they are queued (pauses still hold).
class Pacer {
 public:
  explicit Pacer(int baud);

  void push(const Transmission& transmission, Elapsed now);

  struct Due {
    Bytes bytes;
    std::vector<Bytes> log_lines;  // the transmissions completed by these bytes, in order
  };
  Due take_due(Elapsed now);

  std::optional<Elapsed> next_due() const;
  bool empty() const { return queue_.empty(); }
  Elapsed byte_time() const { return byte_time_; }

 private:
  struct Byte {
    Elapsed due;
    std::uint8_t value;
    std::optional<Bytes> log_line;
  };
  std::deque<Byte> queue_;
  Elapsed byte_time_{0};
  Elapsed line_free_{0};  // when the last queued byte will have left
};

}  // namespace radiosim
