#pragma once
// The file-system steps of a save, with one of them made to fail.

#include <filesystem>
#include <string_view>

#include "files/save_steps.h"

namespace sv::testing {

class FailingSteps : public SaveSteps {
 public:
  enum class Fail { None, Create, Write, Sync, Close, Rename } fail = Fail::None;
  int CreateTemp(const std::filesystem::path& t, std::filesystem::path& c) override {
    return fail == Fail::Create ? -1 : SaveSteps::CreateTemp(t, c);
  }
  bool Write(int fd, std::string_view text) override {
    if (fail == Fail::Write) {
      SaveSteps::Write(fd, text.substr(0, text.size() / 2));  // part of it reaches the disk
      return false;
    }
    return SaveSteps::Write(fd, text);
  }
  bool Sync(int fd) override { return fail != Fail::Sync && SaveSteps::Sync(fd); }
  bool Close(int fd) override { return SaveSteps::Close(fd) && fail != Fail::Close; }
  bool Rename(const std::filesystem::path& f, const std::filesystem::path& t) override {
    return fail != Fail::Rename && SaveSteps::Rename(f, t);
  }
};

}  // namespace sv::testing
