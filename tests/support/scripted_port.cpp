#include "scripted_port.h"

#include <fmt/format.h>

namespace sv::testing {

std::string Bytes(std::string_view hex) {
  std::string bytes;
  int nibbles = 0;
  int value = 0;
  for (const char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) continue;
    value = value * 16 + digit;
    if (++nibbles == 2) {
      bytes += static_cast<char>(value);
      nibbles = 0;
      value = 0;
    }
  }
  return bytes;
}

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (!text.empty()) text += ' ';
    text += fmt::format("{:02X}", static_cast<std::uint8_t>(c));
  }
  return text;
}

void ScriptedPort::When(std::string frame, std::string reply, Ms delay, int times) {
  rules_.push_back(Rule{std::move(frame), std::move(reply), delay, times});
}

void ScriptedPort::Deliver(std::string bytes, Ms delay) {
  const std::uint64_t session = session_;
  host_.After(delay, [this, session, bytes = std::move(bytes)] {
    if (open_ && !lost_ && session == session_) available_ += bytes;
  });
}

std::string Joined(const std::vector<std::string>& writes) {
  std::string all;
  for (const auto& w : writes) all += w;
  return all;
}

std::vector<std::string> HexEach(const std::vector<std::string>& writes) {
  std::vector<std::string> hex;
  for (const auto& w : writes) hex.push_back(Hex(w));
  return hex;
}

std::string ScriptedPort::Written() const { return Joined(writes_); }

std::vector<std::string> ScriptedPort::WritesHex() const { return HexEach(writes_); }

int ScriptedPort::InBufferCount() { return open_ && !lost_ ? static_cast<int>(available_.size()) : 0; }

bool ScriptedPort::OpenPort() {
  if (openFails_ || lost_) return false;
  ++opens_;
  ++session_;
  open_ = true;
  available_.clear();
  return true;
}

void ScriptedPort::ClosePort() {
  ++closes_;
  ++session_;
  open_ = false;
  available_.clear();
}

bool ScriptedPort::Write(std::string_view bytes) {
  if (lost_) return false;
  std::string frame(bytes);
  writes_.push_back(frame);
  if (echo_) Deliver(frame, echoDelay_);
  for (Rule& rule : rules_) {
    if (rule.frame != frame || rule.times == 0) continue;
    if (rule.times > 0) --rule.times;
    Deliver(rule.reply, rule.delay);
    break;
  }
  for (const auto& responder : responders_) responder(frame);
  return true;
}

std::string ScriptedPort::Read(std::size_t most) {
  if (lost_) return {};
  std::string bytes = available_.substr(0, most);
  available_.erase(0, bytes.size());
  return bytes;
}

}  // namespace sv::testing
