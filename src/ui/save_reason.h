#pragma once
// The file-system steps of a save, as the files layer takes them, keeping why the first one that
// failed did: the message log names the file and the reason, where the box only says it failed.

#include <string>

#include "files/save_steps.h"

namespace sv {

class ReasonKeepingSteps : public SaveSteps {
 public:
  // Empty while no step failed.
  const std::string& Reason() const { return reason_; }

  OldFile ReadOld(const std::filesystem::path& target) override;
  int CreateTemp(const std::filesystem::path& target, std::filesystem::path& created) override;
  bool NameTemp(int fd, const std::filesystem::path& target, std::filesystem::path& created) override;
  bool Write(int fd, std::string_view text) override;
  bool Sync(int fd) override;
  bool Close(int fd) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;

 private:
  // Takes errno as the step left it, before anything else can change it.
  bool Keep(bool ok);
  std::string reason_;
};

}  // namespace sv
