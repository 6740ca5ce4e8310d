#include "ui/global_parms_dialog.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "ui/dialog_fields.h"

namespace sv {

namespace {
constexpr int kBoxLength = 3;
constexpr int kTimeMax = 999;
}  // namespace

GlobalParmsDialog::GlobalParmsDialog(App& app) : app_(app) {
  window.SetCaption("Global Parms");
  window.SetBounds({2400, 2400, 3600, 2880});
  frame.SetCaption("Timing Settings");
  RsmCaption.SetCaption("Resume (seconds)");
  DelayCaption.SetCaption("Delay  (seconds)");
  PriorCaption.SetCaption("Priority  (seconds)");
  for (TextBox* box : {&RsmTxt, &DelayTxt, &PriorTxt}) box->SetMaxLength(kBoxLength);
  OKCmd.SetCaption("OK");
  OKCmd.SetBackColor({255, 255, 0});
  CanCmd.SetCaption("Cancel");
  UndoCmd.SetCaption("Undo");
  HelpCmd.SetCaption("Help");

  OKCmd.onClick = [this] { Ok(); };
  CanCmd.onClick = [this] { window.Hide(); };
  UndoCmd.onClick = [this] { Load(); };
  window.onClose = [this] { window.Hide(); };
}

void GlobalParmsDialog::Load() {
  loaded_ = {std::to_string(app_.Options.ResumeTime), std::to_string(app_.Options.DelayTime), std::to_string(app_.Options.PriorityTime)};
  ShowStoredText(RsmTxt, loaded_[0], kBoxLength);
  ShowStoredText(DelayTxt, loaded_[1], kBoxLength);
  ShowStoredText(PriorTxt, loaded_[2], kBoxLength);
}

void GlobalParmsDialog::Open() {
  Load();
  window.Show();
}

void GlobalParmsDialog::ShowModal() {
  Open();
  window.ShowModal(app_.host);
}

void GlobalParmsDialog::Ok() {
  struct Field {
    const TextBox& box;
    const std::string& loaded;
    const char* name;
    std::optional<int> value;
  };
  std::array<Field, 3> fields{Field{RsmTxt, loaded_[0], "resume time", {}}, Field{DelayTxt, loaded_[1], "delay time", {}},
                              Field{PriorTxt, loaded_[2], "priority time", {}}};
  for (Field& f : fields) {
    if (f.box.Text() == f.loaded) continue;  // untouched: the variable stays as it is
    f.value = WholeNumberUpTo(f.box.Text(), kTimeMax);
    if (!f.value) {
      app_.host.MessageBox({fmt::format("The {} \"{}\" is not a whole number of seconds from 0 to {}.\n"
                                        "Nothing has been changed.",
                                        f.name, f.box.Text(), kTimeMax),
                            "Global Parms", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
      return;
    }
  }
  if (fields[0].value) app_.Options.ResumeTime = *fields[0].value;
  if (fields[1].value) app_.Options.DelayTime = *fields[1].value;
  if (fields[2].value) app_.Options.PriorityTime = static_cast<std::int16_t>(*fields[2].value);
  window.Hide();
}

}  // namespace sv
