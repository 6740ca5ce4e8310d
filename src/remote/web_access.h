#pragma once
// Who may use the web page. On a loopback address the page is this machine's user's, as the
// rigctld port is; on any other address every request needs the access token, whoever sends it
// (a reverse proxy on this machine is a client like any other). The token lives in a file of its
// own that only the user can read, and is never logged.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "remote/http_head.h"

namespace sv {

bool IsLoopbackAddress(std::string_view host);

// The token in `file`, made (32 random bytes as hex, the file 0600) when the file is not there;
// nothing with `error` saying why (the file is readable by others, is no regular file, cannot be
// written).
std::optional<std::string> LoadOrMakeWebToken(const std::filesystem::path& file, std::string& error);

// Compared in time that does not depend on where the two differ.
bool TokensMatch(std::string_view given, std::string_view token);

inline constexpr std::string_view kWebTokenCookie = "sorvanta_token";

// The token a request carries: "Authorization: Bearer TOKEN" or the login form's cookie. One in
// the URL is not taken: addresses end up in logs and histories.
std::string RequestToken(const HttpHead& head);

// A state-changing request from a page of another site (its Origin, or the browser's
// Sec-Fetch-Site, says so) is refused whatever it carries.
bool CrossSite(const HttpHead& head);

}  // namespace sv
