#pragma once
// The progress window of Load All and Set All.

#include <string>

namespace sv {

class TransferProgress {
 public:
  virtual ~TransferProgress() = default;

  // A transfer of `total` channels begins, has done `done` of them (the last one `channel`), and
  // ends, done or stopped.
  virtual void BeginTransfer(const std::string& what, int total) = 0;
  virtual void ShowTransferStep(int done, int channel) = 0;
  virtual void EndTransfer() = 0;
};

}  // namespace sv
