// The rigctld session on any bytes a client may send, cut into reads where the input says, with
// and without a secret: it never loses its footing, every answer is whole lines, a set it holds
// is answered once the request loop has carried it out, and what it keeps is bounded.

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/remote_parts.h"
#include "core/app.h"
#include "core/null_objects.h"
#include "remote/rigctl_protocol.h"
#include "test_host.h"

namespace {

class NoPanel : public sv::FrontPanel {
 public:
  sv::RequestTicket SelectVfo(bool vfoB) override {
    (void)vfoB;
    return {};
  }
};

void Check(bool ok) {
  if (!ok) std::abort();
}

void Feed(std::string_view input, std::string secret) {
  sv::TestHost host;
  sv::App app(host);
  sv::NoRadio radio;
  app.SetRadio(radio);
  app.Cur.Freq = 14500000;
  NoPanel panel;
  sv::RigctlSession session(sv::RigctlPartsOf(app), panel, std::move(secret));
  std::string out;
  bool keep = true;
  // A 0x00 byte ends a read: the rest comes in the next one.
  while (keep && !input.empty()) {
    const std::size_t cut = std::min(input.find('\0'), input.size());
    keep = session.Receive(input.substr(0, cut), out);
    input.remove_prefix(std::min(cut + 1, input.size()));
    for (int steps = 0; keep && session.Holding(); ++steps) {
      Check(steps < 4);  // the loop's next step carries out what was posted
      app.RunRequestStep();
      keep = session.Resume(out);
    }
    Check(out.empty() || out.back() == '\n');
    out.clear();
  }
  if (keep && !session.Holding()) {
    keep = session.Receive("\n", out);
    Check(out.empty() || out.back() == '\n');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Feed(input, {});
  Feed(input, "Zq8-secret");
  return 0;
}
