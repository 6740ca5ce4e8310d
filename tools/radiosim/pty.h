#pragma once

#include <optional>
#include <string>

namespace sv::radiosim {

// A pseudo-terminal whose slave side is raw (no echo, no translation) and held open by the simulator
// too, so that the line does not hang up while a client closes and reopens it. The master side is
// non-blocking.
class Pty {
 public:
  static std::optional<Pty> Open(std::string& error);

  Pty(Pty&& other) noexcept;
  Pty& operator=(Pty&&) = delete;
  Pty(const Pty&) = delete;
  ~Pty();

  int Master() const { return master_; }
  const std::string& SlaveName() const { return slaveName_; }

 private:
  Pty() = default;
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
};

// Makes `link` a symbolic link to `target`, replacing an existing symbolic link atomically. Refuses to
// replace anything that is not a symbolic link.
bool MakeLink(const std::string& target, const std::string& link, std::string& error);
// Removes `link` if it is still a symbolic link to `target`.
void RemoveLink(const std::string& target, const std::string& link);

}  // namespace sv::radiosim
