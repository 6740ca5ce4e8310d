// The five mode buttons: each posts its request to the main loop and cuts short whatever the
// engine is waiting on or holding.

#include "engine/engine.h"

namespace sv {

void Engine::SelectMode(RequestCode mode) {
  if (mode == app_.Queue.Request) return;
  app_.Queue.PostRequest(mode);
  // Load All and Set All return to the mode they interrupted.
  if (mode == RequestCode::Manual || mode == RequestCode::Scan || mode == RequestCode::Search) app_.Queue.BaseMode = mode;
  app_.Queue.WaitFlag = 1;
  if (app_.Queue.Request == RequestCode::Manual) app_.LogMessage("Entering Manual Mode");
}

}  // namespace sv
