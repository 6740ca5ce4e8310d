// The frequency file reader on any bytes, with files to CHAIN to beside it; then a save, a read of
// what was saved into a cleared store and a second save, which must give the same text.

#include <cstdio>
#include <cstdlib>

#include "core/app.h"
#include "files/frequency_files.h"
#include "fuzz_support.h"
#include "test_host.h"

namespace {

void Fixtures(const std::filesystem::path& folder) {
  using sv::fuzz::WriteFile;
  WriteFile(folder / "CHAINED.FRQ", "* chained\r\n7 146.52 FM 1 2 S05 VALID NODELAY Chained\r\n@ 3 1 9 SCAN Bank\r\nSCAN\r\n");
  WriteFile(folder / "SELF.FRQ", "CHAIN SELF.FRQ\r\nCHAIN SELF.FRQ\r\n8 1 AM 0 0 \r\n");
  WriteFile(folder / "LOOP1.FRQ", "CHAIN LOOP2.FRQ\r\n");
  WriteFile(folder / "LOOP2.FRQ", "CHAIN LOOP1.FRQ\r\n9 2 USB 0 0 DELAY\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sv;
  static const std::filesystem::path folder = [] {
    const auto& f = fuzz::ScratchFolder();
    Fixtures(f);
    return f;
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(folder / "input.frq", input);

  TestHost host;
  App app(host);
  app.IniPath = folder / "fuzz.ini";
  OpenFrequencyFile(app, folder / "input.frq");

  std::filesystem::remove(folder / "first.frq");
  std::filesystem::remove(folder / "second.frq");
  if (!SaveFrequencyFile(app, folder / "first.frq")) std::abort();
  const std::string first = fuzz::ReadFile(folder / "first.frq");

  TestHost host2;
  App reread(host2);
  OpenFrequencyFile(reread, folder / "first.frq");
  if (!SaveFrequencyFile(reread, folder / "second.frq")) std::abort();
  const std::string second = fuzz::ReadFile(folder / "second.frq");
  if (fuzz::WithoutFirstLine(first) != fuzz::WithoutFirstLine(second)) {
    std::fprintf(stderr, "save / read / save differs\n--- first\n%s\n--- second\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  return 0;
}
