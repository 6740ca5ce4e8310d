// The five mode buttons: each posts its request to the main loop and cuts short whatever the
// engine is waiting on or holding.

#include "engine/engine.h"

namespace sv {

void Engine::SelectMode(int index) {
  if (index == app_.Request) return;
  app_.Request = static_cast<std::int16_t>(index);
  // Load All and Set All return to the mode they interrupted.
  if (index < 3) app_.BaseMode = static_cast<std::int16_t>(index);
  app_.WaitFlag = 1;
  if (app_.Request == 0) app_.LogMessage("Entering Manual Mode");
  if (app_.SignalLevel != 0) app_.SignalOff();
}

}  // namespace sv
