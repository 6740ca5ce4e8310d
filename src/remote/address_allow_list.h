#pragma once
// Which client addresses the network port serves: "ADDRESS[/BITS]" entries, IPv4 or IPv6,
// separated by commas or blanks. An empty list serves every address that reaches the port.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

class AddressAllowList {
 public:
  // The list, or nothing with `error` naming the entry that is not an address.
  static std::optional<AddressAllowList> Parse(std::string_view text, std::string& error);

  bool Empty() const { return nets_.empty(); }
  // A numeric address as the system gives a peer's ("192.168.1.7", "::1", "::ffff:10.0.0.2":
  // an IPv4 client of an IPv6 socket counts as its IPv4 address).
  bool Allows(std::string_view address) const;

 private:
  struct Net {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};
    int bits = 0;
  };
  static std::optional<Net> ParseAddress(std::string_view text);
  std::vector<Net> nets_;
};

}  // namespace sv
