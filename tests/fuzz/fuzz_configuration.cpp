// The configuration reader on any bytes; then the writer and the reader again. Numbers survive
// the first round trip exactly; texts may lose one pair of quotes a round (as the profile
// functions strip them) but settle within a few rounds.

#include <cstdlib>
#include <tuple>

#include "core/app.h"
#include "fuzz_support.h"
#include "test_host.h"

namespace {

auto Numbers(const sv::App& a) {
  std::vector<long long> v = {a.Options.UseStdFreqs, a.Options.MemorySync,   a.Options.PriorityOn, a.Options.BanksOn,       a.Options.SignalResume,
                              a.Options.LoggingOn,   a.Options.UseRadioMemory, a.Options.ResumeTime, a.Options.ScanSpeed,   a.CurRadio,
                              a.Options.DelayTime,   a.Options.PriorityTime, a.SpectrumStart, a.SpectrumWidth};
  for (const auto& r : a.Radios) {
    for (long long x : {static_cast<long long>(r.BaudIndex), static_cast<long long>(r.DataBits),
                        static_cast<long long>(r.StopBits), static_cast<long long>(r.ComPort),
                        static_cast<long long>(r.FlowControl), static_cast<long long>(r.SignalDetect),
                        static_cast<long long>(r.Protocol), static_cast<long long>(r.Address),
                        static_cast<long long>(r.MaxChan), static_cast<long long>(r.MinChan),
                        static_cast<long long>(r.Timeout), static_cast<long long>(r.MaxFreq),
                        static_cast<long long>(r.MinFreq)})
      v.push_back(x);
  }
  return v;
}

std::vector<std::string> Texts(const sv::App& a) {
  std::vector<std::string> v = {a.DbFileName};
  for (const auto& r : a.Radios) v.push_back(r.Name);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sv;
  static const std::filesystem::path ini = fuzz::ScratchFolder() / "SORVANTA.INI";
  fuzz::WriteFile(ini, std::string_view(reinterpret_cast<const char*>(data), size));

  TestHost host;
  App first(host);
  first.IniPath = ini;
  first.ReadConfiguration();
  first.WriteConfiguration();
  if (first.ConfigurationWriteFailed) std::abort();

  App again(host);
  again.IniPath = ini;
  again.ReadConfiguration();
  if (Numbers(first) != Numbers(again)) std::abort();

  for (int round = 0; Texts(first) != Texts(again); ++round) {
    if (round == 24) std::abort();
    first.Radios = again.Radios;
    first.DbFileName = again.DbFileName;
    again.WriteConfiguration();
    if (again.ConfigurationWriteFailed) std::abort();
    again.ReadConfiguration();
    if (Numbers(first) != Numbers(again)) std::abort();
  }
  return 0;
}
