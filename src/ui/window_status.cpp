/*
 * Composes the main window's title and its one-line radio status from the program's state. Refresh
 * drives it: it drops calls that come too soon, asks the optional callbacks for the file state and
 * the port's device, and passes the results to free functions that build the texts. Those
 * functions keep no state.
 */
#include "ui/window_status.h"

#include <fmt/format.h>

#include <string_view>
#include <system_error>

#include "core/protocols.h"

namespace sv {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string MainWindowTitle(const FileState& state) {
  if (state.file.empty() && !state.changed) return "Sorvanta";
  const std::string name = state.file.empty() ? std::string("(no file)") : state.file.filename().string();
  return "Sorvanta - " + name + (state.changed ? "*" : "");
}

std::filesystem::path ShownDevice(const std::filesystem::path& port) {
  std::error_code ec;
  // With the error code, a path that is missing or cannot be examined counts as no link and comes
  // back unchanged.
  if (!std::filesystem::is_symlink(port, ec)) return port;
  std::filesystem::path target = std::filesystem::read_symlink(port, ec);
  if (ec) return port;
  // A relative target counts from the link's folder: /cfg/com1 pointing to ../dev/ttyS0 gives
  // /dev/ttyS0. One link is followed, not a chain.
  if (target.is_relative()) target = (port.parent_path() / target).lexically_normal();
  return target;
}

std::string RadioStatusText(const RadioProfile& radio, const std::filesystem::path& device, bool answering) {
  const ProtocolRow& row = ProtocolRowOf(radio.Protocol);
  if (row.port == PortUse::None) return fmt::format("{}: no radio, signals come from clicks on the meter", row.name);
  std::string name(row.name);
  if (row.usesRigModel) name += fmt::format(" model {}", radio.RigModel);
  // Hamlib's simulated radio opens no port.
  if (row.usesRigModel && radio.RigModel == 1) return name + (answering ? ", answering" : ", not answering");
  // A negative index would become a huge unsigned one, so the single size check below catches both
  // ends and shows "?".
  const auto baud = static_cast<std::size_t>(radio.BaudIndex);
  const std::string_view speed = baud < BaudRates.size() ? Trimmed(BaudRates[baud]) : std::string_view("?");
  std::string where = fmt::format("COM{}", radio.ComPort);
  if (!device.empty()) {
    std::error_code ec;
    const bool there = std::filesystem::exists(device, ec);
    where += fmt::format(" ({}{})", device.string(), there ? "" : ", missing");
  }
  return fmt::format("{} on {}, {} baud, {}", name, where, speed, answering ? "answering" : "not answering");
}

WindowStatus::WindowStatus(App& app, Window& window) : app_(app), window_(window) {}

void WindowStatus::Refresh(bool now) {
  const std::chrono::milliseconds at = app_.host.Elapsed();
  // `last_` starts 1000 seconds before zero, so the first call passes even at time 0.
  if (!now && at - last_ < std::chrono::milliseconds{500}) return;
  last_ = at;
  if (fileState) window_.SetCaption(MainWindowTitle(fileState()));
  const RadioProfile& radio = app_.SelectedRadio();
  const std::filesystem::path device = portDevice ? ShownDevice(portDevice(radio.ComPort)) : std::filesystem::path();
  StatusLbl.SetCaption(RadioStatusText(radio, device, app_.radio().LastAnswered()));
}

}  // namespace sv
