#pragma once
// Every part the windows play for the layers below them, as one: what the main window implements
// and what the composition of the program (and a test) wires in. No layer holds a Display: each
// is given the parts it uses (the App its own, the engine, the radio and the file code theirs).

#include "core/listening_view.h"
#include "core/message_log_feed.h"
#include "core/meter_view.h"
#include "core/mode_buttons.h"
#include "core/option_controls.h"
#include "core/panel_view.h"
#include "core/radio_buttons.h"
#include "core/radio_selector.h"
#include "core/spectrum_plot.h"
#include "core/startup_steps.h"
#include "core/transfer_progress.h"
#include "core/tuning_view.h"

namespace sv {

class Display : public TuningView,
                public PanelView,
                public ModeButtons,
                public ListeningView,
                public MeterView,
                public OptionControls,
                public RadioButtons,
                public TransferProgress,
                public StartupSteps,
                public RadioSelector,
                public SpectrumPlot,
                public MessageLogFeed {};

}  // namespace sv
