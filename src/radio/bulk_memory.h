#pragma once
// Load All and Set All: every memory channel between the radio and the store, one channel at a
// time through the dispatch, as long as the request that started the transfer stands.

#include "core/app.h"
#include "core/null_objects.h"
#include "core/panel_view.h"
#include "core/services.h"
#include "core/transfer_progress.h"
#include "core/tuning_view.h"
#include "core/view_parts.h"
#include "radio/dispatch.h"

namespace sv {

// The parts of the windows a transfer shows on: its progress, the channel under way on the VFO
// panel, and the memory panel following it.
struct TransferViews {
  template <class Windows>
  requires PlaysParts<Windows, TransferProgress, TuningView, PanelView>
  explicit TransferViews(Windows& w) : progress(w), tuning(w), panels(w) {}
  TransferProgress& progress;
  TuningView& tuning;
  PanelView& panels;
};

class BulkMemory : public BulkTransfer {
 public:
  // Without views a transfer shows nothing.
  BulkMemory(App& app, RadioDispatch& radio) : BulkMemory(app, radio, TransferViews(NoWindows())) {}
  BulkMemory(App& app, RadioDispatch& radio, TransferViews views) : app_(app), radio_(radio), views_(views) {}

  void LoadAllMemories() override;
  void SetAllMemories() override;

 private:
  // One past the last channel either transfer walks to.
  int End() const;
  // Whether the transfer goes on after the channel just done.
  bool GoOn(RequestCode request) const;

  App& app_;
  RadioDispatch& radio_;
  TransferViews views_;
};

}  // namespace sv
