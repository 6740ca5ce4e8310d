#include "ui/user_guide.h"

#include <system_error>

#include <fmt/format.h>

namespace sv {

void UserGuide::Open(std::string_view section) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    app_.LogMessage(file.empty() ? std::string("User guide not found (guide/index.html is not installed)")
                                 : fmt::format("User guide not found: {}", file.string()));
    return;
  }
  if (viewer == nullptr || !viewer->Show(file, section))
    app_.LogMessage(fmt::format("User guide not shown (no web browser): open {} yourself", file.string()));
}

}  // namespace sv
