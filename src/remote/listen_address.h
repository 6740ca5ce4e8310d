#pragma once
// Where the network port listens, as the command line and the configuration give it:
// "[ADDRESS:]PORT", the address numeric (IPv4, or IPv6 in brackets) or "localhost".

#include <optional>
#include <string>
#include <string_view>

namespace sv {

struct ListenAddress {
  std::string host = "127.0.0.1";  // only this machine, unless the user names another address
  int port = 0;
};

// The address, or nothing with `error` saying why.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string& error);

}  // namespace sv
