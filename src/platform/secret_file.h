#pragma once
// A secret (a password, a token) kept in a file of its own: readable by its owner only, its
// first line the secret. A file others may read is refused, so a secret never sits open.

#include <filesystem>
#include <optional>
#include <string>

namespace sv {

// The secret, or nothing with the reason in `why` (which never holds the secret).
std::optional<std::string> ReadSecretFile(const std::filesystem::path& file, std::string& why);

}  // namespace sv
