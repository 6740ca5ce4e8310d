#pragma once
// The parts of the application each network model is given: the composition hands them out, so
// a model's constructor says all it may touch.

#include "core/app.h"
#include "engine/hit_json.h"
#include "remote/mqtt_commands.h"
#include "remote/mqtt_publisher.h"
#include "remote/rigctl_protocol.h"
#include "remote/web_api.h"
#include "ui/lockout.h"

namespace sv {

inline RigctlParts RigctlPartsOf(App& app) {
  return RigctlParts{app.Queue, app.Cur, app.VfoSelect, app.SignalLevel, RadioSelection{app.Radios, app.CurRadio},
                     app.host};
}

inline MqttCommandParts MqttCommandPartsOf(App& app) {
  return MqttCommandParts{app.Queue,
                          app.Cur,
                          RadioSelection{app.Radios, app.CurRadio},
                          app.LockedOut,
                          app.host,
                          [&app](RequestCode mode) { app.engine().SelectMode(mode); },
                          [&app](const std::string& line) { app.LogMessage(line); }};
}

inline MqttPublisherParts MqttPublisherPartsOf(App& app) {
  return MqttPublisherParts{app.host, [&app] { return CurrentState(app); },
                            [&app](const std::string& line) { app.LogMessage(line); }};
}

inline WebApiParts WebApiPartsOf(App& app) {
  return WebApiParts{app.Queue,
                     app.Cur,
                     app.Store,
                     RadioSelection{app.Radios, app.CurRadio},
                     app.SignalLevel,
                     app.StepValue,
                     app.LockedOut,
                     app.PriorityActive,
                     app.MessageLines,
                     app.host,
                     [&app](RequestCode mode) { app.engine().SelectMode(mode); },
                     [&app] { return app.radio().LastAnswered(); },
                     [&app](int channel) { LockOutChannel(app, channel); },
                     [&app] { ClearLockouts(app); }};
}

}  // namespace sv
