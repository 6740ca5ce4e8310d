#include "ui/about_box.h"

namespace sv {

AboutBox::AboutBox() {
  window.SetCaption("About");
  window.SetBackColor(colors::White);
  window.SetBounds({2400, 2400, 4200, 2400});
  Title.SetCaption("Sorvanta");
  // The project's version, as --version prints it.
  Version.SetCaption("Version " SV_VERSION);
  for (Label* l : {&Title, &Version}) l->SetBackColor(colors::White);
  OKCmd.SetCaption("OK");
  OKCmd.onClick = [this] { window.Hide(); };
}

}  // namespace sv
