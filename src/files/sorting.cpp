#include "files/sorting.h"

#include <utility>

namespace sv {
namespace {

void StartStatus(FileContext& ctx, const char* action) {
  ctx.app.CancelRequested = kFalse;
  ctx.status().SetAction(action);
  ctx.status().Show();
}

void EndStatus(FileContext& ctx) {
  ctx.views.panels.RefreshMemoryPanel();
  ctx.status().Hide();
}

}  // namespace

void SortChannelsByFrequency(FileContext& ctx) {
  App& app = ctx.app;
  app.LogMessage("Sorted the database by Frequency");
  StartStatus(ctx, "Sorting...");
  auto& channels = app.Store.Channels;
  for (int a = 0; a < kChannelCount && app.CancelRequested == kFalse; ++a) {
    ctx.status().ShowProgress(a);
    // Exchanging at every larger frequency met (not once per pass) fixes the order of equal
    // frequencies too, which a saved file then keeps.
    for (int c = a; c < kChannelCount; ++c)
      if (channels[static_cast<std::size_t>(a)].Freq < channels[static_cast<std::size_t>(c)].Freq)
        std::swap(channels[static_cast<std::size_t>(a)], channels[static_cast<std::size_t>(c)]);
    // Work to do at once: what is pending (Cancel, the network port) is delivered, nothing waited for.
    app.host.YieldBriefly();
  }
  EndStatus(ctx);
}

void FillServices(FileContext& ctx) {
  App& app = ctx.app;
  StartStatus(ctx, "Searching..");
  for (int i = 0; i < kChannelCount && app.CancelRequested == kFalse; ++i) {
    ctx.status().ShowProgress(i);
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(i)];
    if (ch.Freq > 0 && ch.Service.empty()) {
      ch.Service = app.database().LookupService(ch.Freq);
      if (i == ctx.views.panels.ShownChannel()) ctx.views.panels.RefreshMemoryPanel();
    }
    app.host.YieldBriefly();
  }
  EndStatus(ctx);
}

}  // namespace sv
