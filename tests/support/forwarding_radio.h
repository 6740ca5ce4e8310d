#pragma once
// A radio link that passes every operation on to another one, so that a test or benchmark can
// watch the operations it cares about by overriding just those and calling on through.

#include "core/services.h"

namespace sv::testing {

class ForwardingRadio : public RadioControl {
 public:
  explicit ForwardingRadio(RadioControl& link) : link_(link) {}

  void TuneRadio() override { link_.TuneRadio(); }
  void RecallRadioChannel() override { link_.RecallRadioChannel(); }
  void StoreRadioChannel() override { link_.StoreRadioChannel(); }
  void ReadRadioState() override { link_.ReadRadioState(); }
  void ReadRadioChannel() override { link_.ReadRadioChannel(); }
  void ReadRadioSignal() override { link_.ReadRadioSignal(); }
  void SelectRadioVfo() override { link_.SelectRadioVfo(); }
  void OpenRadioPort() override { link_.OpenRadioPort(); }
  void ReceiveWait() override { link_.ReceiveWait(); }
  bool LastAnswered() const override { return link_.LastAnswered(); }

 private:
  RadioControl& link_;
};

}  // namespace sv::testing
