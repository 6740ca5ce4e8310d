#pragma once
// The menu bar of the main window. Items are found by name, so the parts that carry out an entry
// attach their handler (and enable the entry) where they are built.

#include "platform/forms/menu_item.h"

namespace sv {

class MainMenu {
 public:
  MainMenu();
  MenuItem root{"MainMenu"};
  MenuItem* Find(std::string_view name) { return root.Find(name); }
};

}  // namespace sv
