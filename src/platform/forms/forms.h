#pragma once
// Every control model, for windows that use many of them.
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/drawing_surface.h"
#include "platform/forms/label.h"
#include "platform/forms/menu_item.h"
#include "platform/forms/option_button.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/scroll_bar.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
#include "platform/forms/window.h"
