#pragma once
// Load All and Set All: every memory channel between the radio and the store, one channel at a
// time through the dispatch, as long as the request that started the transfer stands.

#include "core/app.h"
#include "core/services.h"
#include "radio/dispatch.h"

namespace sv {

class BulkMemory : public BulkTransfer {
 public:
  BulkMemory(App& app, RadioDispatch& radio) : app_(app), radio_(radio) {}

  void LoadAllMemories() override;
  void SetAllMemories() override;

 private:
  // One past the last channel either transfer walks to.
  int End() const;
  // Whether the transfer goes on after the channel just done.
  bool GoOn(RequestCode request) const;

  App& app_;
  RadioDispatch& radio_;
};

}  // namespace sv
