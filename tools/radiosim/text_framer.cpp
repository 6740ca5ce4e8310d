#include "radiosim/text_framer.h"

namespace sv::radiosim {

std::vector<Bytes> TextFramer::Push(std::span<const std::uint8_t> input) {
  std::vector<Bytes> done;
  for (std::uint8_t byte : input) {
    const char c = static_cast<char>(byte);
    if (ignored_.find(c) != std::string::npos) continue;
    if (terminators_.find(c) != std::string::npos) {
      if (!discarding_ && !current_.empty()) {
        current_.push_back(byte);
        done.push_back(std::move(current_));
      }
      current_.clear();
      discarding_ = false;
      continue;
    }
    if (discarding_) continue;
    current_.push_back(byte);
    if (current_.size() > maxLength_) {
      current_.clear();
      discarding_ = true;
    }
  }
  return done;
}

std::string_view CommandText(const Bytes& frame) {
  if (frame.empty()) return {};
  return std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size() - 1);
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace sv::radiosim
