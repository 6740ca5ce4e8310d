#pragma once
// Who may use the network port: a shared secret that clients give first (rigctld's "\password"),
// kept in a file of its own that only its owner can read, and the addresses served. Both come
// from the configuration's [GLOBALS] section, which the program reads and never writes:
//   RIGCTLD_SECRET  the secret's file (relative: beside the configuration file)
//   RIGCTLD_ALLOW   the client addresses served ("192.168.1.0/24, ::1"); empty serves all

#include <filesystem>
#include <optional>
#include <string>

#include "remote/address_allow_list.h"
#include "remote/listen_address.h"

namespace sv {

struct RigctldAccessSettings {
  std::filesystem::path secretFile;  // empty: none named
  std::string allow;
};
RigctldAccessSettings ReadRigctldAccess(const std::filesystem::path& iniPath);

// Where the port makes a secret when it listens beyond this machine and none is named.
std::filesystem::path DefaultSecretFile(const std::filesystem::path& iniPath);

// Only this machine can reach the address (127.0.0.0/8, ::1).
bool IsLoopback(const ListenAddress& where);

// The secret in `file` (its first line, blanks around it dropped), or nothing with `error`
// saying why: not a regular file, readable or writable by others than its owner, empty.
std::optional<std::string> ReadSecretFile(const std::filesystem::path& file, std::string& error);
// Makes `file` (mode 0600, its folder too) holding a new random secret; false with `error`.
bool MakeSecretFile(const std::filesystem::path& file, std::string& error);

// The access the port gives, as the settings and the address make it: what it needs, and what
// the message log is to say (where the secret is, never the secret).
struct RigctldAccess {
  std::string secret;  // empty: every client is answered from its first command
  AddressAllowList allow;
  std::string note;    // for the log; empty when there is nothing to say
};
std::optional<RigctldAccess> PrepareRigctldAccess(const RigctldAccessSettings& settings, const ListenAddress& where,
                                                  const std::filesystem::path& iniPath, std::string& error);

}  // namespace sv
