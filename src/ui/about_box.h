#pragma once
// The About box, also shown as the splash window while the program starts.

#include "platform/forms/forms.h"

namespace sv {

class AboutBox {
 public:
  AboutBox();
  Window window{"About"};
  Label Title{"Title"};
  Label Version{"Version"};
  Button OKCmd{"OKCmd"};
};

}  // namespace sv
