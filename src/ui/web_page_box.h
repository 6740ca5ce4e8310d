#pragma once
// The "Web page" box under Parms: where the page listens and the token it asks for. The port's
// owner tells it what it opened or why it could not; the box only shows it.

#include <filesystem>
#include <string>

#include "platform/forms/forms.h"

namespace sv {

class WebPageBox {
 public:
  WebPageBox();

  // Open at `url`; `tokenFile` is empty when no token is asked for (a loopback address).
  void ShowOpen(const std::string& url, const std::filesystem::path& tokenFile, const std::string& token);
  // Asked for, but not opened.
  void ShowNotOpened(const std::string& where, const std::string& why);

  Window window{"WebPage"};
  Label Where{"Where"};
  Label Access{"Access"};
  Label Token{"Token"};
  Button OKCmd{"OKCmd"};
};

}  // namespace sv
