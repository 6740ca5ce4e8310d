/*
 * Decides whether a peer's address falls inside a configured list of addresses and networks. Parse
 * splits the text at commas and white space and rejects the whole list at the first bad entry.
 * Allows runs the peer through the same ParseAddress, so both sides have one form before their
 * leading bits are compared.
 */
#include "remote/address_allow_list.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace sv {

std::optional<AddressAllowList::Net> AddressAllowList::ParseAddress(std::string_view text) {
  Net net;
  const std::string host(text);
  if (inet_pton(AF_INET, host.c_str(), net.bytes.data()) == 1) {
    net.bits = 32;
    return net;
  }
  if (inet_pton(AF_INET6, host.c_str(), net.bytes.data()) != 1) return std::nullopt;
  net.v6 = true;
  net.bits = 128;
  // An IPv4 address mapped into IPv6 is that IPv4 address.
  constexpr std::array<std::uint8_t, 12> kMapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::equal(kMapped.begin(), kMapped.end(), net.bytes.begin())) {
    std::array<std::uint8_t, 16> v4{};
    std::copy(net.bytes.begin() + 12, net.bytes.end(), v4.begin());
    // Becoming a 32-bit IPv4 net lets it match IPv4 entries; a prefix written after a mapped
    // address therefore counts out of 32.
    net = Net{false, v4, 32};
  }
  return net;
}

std::optional<AddressAllowList> AddressAllowList::Parse(std::string_view text, std::string& error) {
  AddressAllowList list;
  std::size_t at = 0;
  const auto separator = [](char c) { return c == ',' || std::isspace(static_cast<unsigned char>(c)); };
  while (at < text.size()) {
    while (at < text.size() && separator(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !separator(text[end])) ++end;
    if (end == at) break;
    const std::string_view entry = text.substr(at, end - at);
    at = end;
    const std::size_t slash = entry.find('/');
    std::optional<Net> net = ParseAddress(entry.substr(0, slash));
    if (net && slash != std::string_view::npos) {
      const std::string_view bits = entry.substr(slash + 1);
      const int most = net->v6 ? 128 : 32;
      // Stays -1, and is refused below, for an empty or non-numeric prefix; the limit of three
      // digits keeps std::stoi in range.
      int value = -1;
      if (!bits.empty() && bits.size() <= 3 &&
          std::all_of(bits.begin(), bits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        value = std::stoi(std::string(bits));
      if (value < 0 || value > most) net.reset();
      else net->bits = value;
    }
    if (!net) {
      error = "not an address or network: " + std::string(entry);
      return std::nullopt;
    }
    list.nets_.push_back(*net);
  }
  return list;
}

bool AddressAllowList::Allows(std::string_view address) const {
  // An empty list admits every peer, before its address is even parsed.
  if (nets_.empty()) return true;
  const std::optional<Net> peer = ParseAddress(address);
  if (!peer) return false;
  return std::any_of(nets_.begin(), nets_.end(), [&peer](const Net& net) {
    if (net.v6 != peer->v6) return false;
    const int whole = net.bits / 8;
    if (!std::equal(net.bytes.begin(), net.bytes.begin() + whole, peer->bytes.begin())) return false;
    const int rest = net.bits % 8;
    // Returning here also keeps a /128 from reading bytes[16], past the last byte.
    if (rest == 0) return true;
    // A /20 compares 2 whole bytes, then 4 bits: 0xff << 4, cut to a byte, is 0xf0.
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
    return (net.bytes[static_cast<std::size_t>(whole)] & mask) == (peer->bytes[static_cast<std::size_t>(whole)] & mask);
  });
}

}  // namespace sv
