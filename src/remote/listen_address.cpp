#include "remote/listen_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace sv {

namespace {

bool NumericAddress(const std::string& host, int family) {
  unsigned char buffer[16];
  return inet_pton(family, host.c_str(), buffer) == 1;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error) {
  ListenAddress out;
  std::string_view portText = text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "an IPv6 address is written [ADDRESS]:PORT";
      return std::nullopt;
    }
    out.host = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
    if (!NumericAddress(out.host, AF_INET6)) {
      error = "not an IPv6 address: " + out.host;
      return std::nullopt;
    }
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    out.host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
    if (out.host == "localhost") out.host = "127.0.0.1";
    if (!NumericAddress(out.host, AF_INET)) {
      error = "not an IPv4 address: " + out.host;
      return std::nullopt;
    }
  }
  if (portText.empty() || portText.size() > 5 ||
      !std::all_of(portText.begin(), portText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    error = "the port must be a number from 1 to 65535";
    return std::nullopt;
  }
  out.port = std::stoi(std::string(portText));
  if (out.port < 1 || out.port > 65535) {
    error = "the port must be a number from 1 to 65535";
    return std::nullopt;
  }
  return out;
}

}  // namespace sv
