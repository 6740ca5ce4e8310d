#include <iterator>
#include <limits>

#include <fmt/format.h>

#include "core/app.h"
#include "core/configuration.h"
#include "core/configuration_keys.h"
#include "core/options.h"
#include "core/protocols.h"
#include "platform/profile.h"

namespace sv {

namespace {

constexpr const char* kGlobals = "GLOBALS";

std::string RadioSection(int n) { return fmt::format("Radio{}", n); }

constexpr long long kHighestProtocol = kProtocolCount - 1;
constexpr bool ProtocolNumbersAreContiguous() {
  for (long long n = 0; n <= kHighestProtocol; ++n)
    if (!IsKnownProtocol(n)) return false;
  return true;
}
static_assert(ProtocolNumbersAreContiguous(), "PROTOCOL is read as a range of numbers");


// The keys of radio n's section, in the order they are written.
std::vector<ConfigKey> RadioKeys(int n, RadioProfile& r) {
  const std::string s = RadioSection(n);
  using enum KeyRule;
  return {
      TextKey(s, "NAME", s, kRadioNameLength,
              {[&r] { return r.Name; }, [&r](std::string v) { r.Name = RadioProfile::PadName(std::move(v)); }}),
      IntKey(s, "BAUD", InRange, 0, 0, 5, BindInt(r.BaudIndex)),
      IntKey(s, "BITS", InRange, 8, 7, 8, BindInt(r.DataBits)),
      IntKey(s, "STOP", InRange, 1, 1, 2, BindInt(r.StopBits)),
      IntKey(s, "PORT", InRange, 1, 1, 4, BindInt(r.ComPort)),
      IntKey(s, "FLOW", Flag, 0, 0, 0, BindInt(r.FlowControl)),
      IntKey(s, "DETECT", InRange, 0, 0, 3, BindInt(r.SignalDetect)),
      IntKey(s, "PROTOCOL", InRange, 0, 0, kHighestProtocol, BindInt(r.Protocol)),
      IntKey(s, "ADDR", InRange, 8, 0, 255, BindInt(r.Address)),
      IntKey(s, "MAXCHAN", Clamped, 99, 0, kChannelCount - 1, BindInt(r.MaxChan)),
      IntKey(s, "MINCHAN", InRange, 0, 0, 1, BindInt(r.MinChan)),
      // A missing limit reads as the section's name, which holds no number: 0, no limit.
      NumberKey(s, "MAXFREQ", s, BindInt(r.MaxFreq)),
      NumberKey(s, "MINFREQ", s, BindInt(r.MinFreq)),
      IntKey(s, "TIMEOUT", Clamped, 0, 0, 60000, BindInt(r.Timeout)),
      IntKey(s, "RIGMODEL", Clamped, 0, 0, kRigModelMax, BindInt(r.RigModel)),
  };
}

// The keys of GLOBALS, in the order they are written.
std::vector<ConfigKey> GlobalKeys(App& app) {
  const std::string s = kGlobals;
  using enum KeyRule;
  std::vector<ConfigKey> keys = OptionKeys(s, app.Options);
  std::vector<ConfigKey> rest = {
      IntKey(s, "RADIOSEL", InRange, 0, 0, kRadioCount - 1, BindInt(app.CurRadio)),
      // The database path is written whole at exit, however long, so it is read back whole.
      TextKey(s, "DBFILE", "Sorvanta.dbf", std::numeric_limits<std::size_t>::max(), BindText(app.DbFileName)),
      NumberKey(s, "STARTFRQ", s, BindInt(app.SpectrumStart)),
      IntKey(s, "RESOLVE", InRange, 0, 0, static_cast<long long>(SpectrumSpans.size()) - 1, BindInt(app.SpectrumWidth)),
      TextKey(s, "RIGCTLD", "", 64, BindText(app.RigctldListen)),
  };
  AppendMoved(keys, std::move(rest));
  return keys;
}

}  // namespace

std::vector<ConfigKey> App::ConfigurationKeys() {
  std::vector<ConfigKey> keys;
  auto append = [&keys](std::vector<ConfigKey> rows) { AppendMoved(keys, std::move(rows)); };
  for (int n = 0; n < kRadioCount; ++n) append(RadioKeys(n, Radios[n]));
  append(GlobalKeys(*this));
  append(RecordingKeys(Recording));
  append(AlertKeys(Alerts));
  append(MqttKeys(Mqtt, HostName()));
  append(WebKeys(Web));
  for (const auto& part : configurationParts_) append(part());
  return keys;
}

void App::ReadConfiguration() {
  const ProfileSnapshot ini(IniPath);
  if (ini.TooLarge())
    LogMessage(fmt::format("Configuration {} is larger than {} MiB: default settings used", IniPath.string(),
                           kMaxProfileBytes >> 20));
  // What a section records of the file itself (whether it was there) starts afresh.
  Recording = {};
  Alerts = {};
  Mqtt = {};
  Web = {};
  ReadKeys(ini, ConfigurationKeys());
  SettleMqttSettings(Mqtt);
}

std::chrono::seconds ReadRigctldIdle(const std::filesystem::path& iniPath) {
  const long long seconds = ProfileSnapshot(iniPath).GetInt(kGlobals, "RIGCTLD_IDLE", -1);
  return seconds >= 0 && seconds <= 24 * 60 * 60 ? std::chrono::seconds(seconds) : kDefaultRigctldIdle;
}

bool App::WriteIniValue(const std::string& section, const std::string& key, std::string value) {
  return WritePrivateProfileString(section, key, IniValueText(std::move(value)), IniPath);
}

void App::WriteConfiguration() {
  // Every key goes through the same conversion as WriteIniValue, and the file is replaced once
  // with all of them rather than once a key.
  const std::vector<ProfileEntry> entries = KeyEntries(ConfigurationKeys());
  ConfigurationWriteFailed = !WritePrivateProfileStrings(entries, IniPath);
}

}  // namespace sv
