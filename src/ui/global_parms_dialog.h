#pragma once
// "Global Parms": the resume, delay and priority times of the scanning engine, in seconds. OK
// takes effect at once; the configuration keeps them at exit.

#include <array>

#include "core/app.h"
#include "platform/forms/forms.h"

namespace sv {

class GlobalParmsDialog {
 public:
  explicit GlobalParmsDialog(App& app);
  GlobalParmsDialog(const GlobalParmsDialog&) = delete;
  GlobalParmsDialog& operator=(const GlobalParmsDialog&) = delete;

  // Loads the three times and shows the window (not modal: tests drive it so).
  void Open();
  // Open, then a nested loop until OK or Cancel closes the window.
  void ShowModal();
  // Each box shows its variable; Undo does the same.
  void Load();

  Window window{"GlobalParms"};
  Frame frame{"TimingFrame"};
  Label RsmCaption{"RsmCaption"};
  TextBox RsmTxt{"RsmTxt"};
  Label DelayCaption{"DelayCaption"};
  TextBox DelayTxt{"DelayTxt"};
  Label PriorCaption{"PriorCaption"};
  TextBox PriorTxt{"PriorTxt"};
  Button OKCmd{"OKCmd"};
  Button CanCmd{"CanCmd"};
  Button UndoCmd{"UndoCmd"};
  Button HelpCmd{"HelpCmd"};

 private:
  void Ok();
  App& app_;
  // What each box showed when loaded: a box left as loaded keeps its variable even when the
  // configuration put a value there that the box could not take by typing.
  std::array<std::string, 3> loaded_;
};

}  // namespace sv
