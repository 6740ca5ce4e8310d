#pragma once
// The memory, scan and search panels as the layers that change the store see them: what each
// panel shows, its refresh, and bringing a record on show. The panels keep what they show.

namespace sv {

class PanelView {
 public:
  virtual ~PanelView() = default;

  virtual void RefreshMemoryPanel() = 0;
  virtual void RefreshScanPanel() = 0;
  virtual void RefreshSearchPanel() = 0;

  // The channel and banks on show.
  virtual int ShownChannel() const = 0;
  virtual int ShownScanBank() const = 0;
  virtual int ShownSearchBank() const = 0;

  // The scroll setters bring a record on show and run the scroll bars' change handlers as a
  // user's scroll would.
  virtual void SetMemScroll(int channel) = 0;
  virtual void SetScanScroll(int bank) = 0;
  virtual void SetSrchScroll(int bank) = 0;
  // A transfer's channel under way is the one shown, even where the scroll bar stands on it
  // already (and so runs no handler); then it is brought on show.
  virtual void FollowMemoryChannel(int channel) = 0;
};

}  // namespace sv
