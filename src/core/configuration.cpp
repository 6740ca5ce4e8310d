#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/app.h"
#include "core/configuration.h"
#include "platform/number_format.h"
#include "platform/profile.h"

namespace sv {

namespace {

constexpr const char* kGlobals = "GLOBALS";

std::string RadioSection(int n) { return fmt::format("Radio{}", n); }

// Values that do not fit their variable are brought into its range, so a damaged file can never
// stop the start; the choices a dialog offers are enforced where the program relies on them.
std::int16_t To16(long long v) {
  return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
}
std::int16_t InRange(long long v, long long lo, long long hi, std::int16_t otherwise) {
  return v >= lo && v <= hi ? static_cast<std::int16_t>(v) : otherwise;
}
// A check-box state is 0 or 1: any other non-zero value means ticked.
std::uint8_t CheckState(long long v) { return v != 0 ? 1 : 0; }

std::int32_t TextAsNumber(const std::string& text) {
  const double value = LeadingNumber(text);
  const double lo = std::numeric_limits<std::int32_t>::min();
  const double hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(RoundHalfEven(std::clamp(value, lo, hi)));
}

std::string FlagText(Flag f) { return f != 0 ? "True" : "False"; }

// A value is one line of the file: a line break typed or read into a name is left out rather
// than making the whole write fail.
std::string OneLine(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

void App::ReadConfiguration() {
  const ProfileSnapshot ini(IniPath);
  if (ini.TooLarge())
    LogMessage(fmt::format("Configuration {} is larger than {} MiB: default settings used", IniPath.string(),
                           kMaxProfileBytes >> 20));
  auto readInt = [&](const std::string& section, const char* key, int def) -> long long {
    return ini.GetInt(section, key, def);
  };
  auto readText = [&](const std::string& section, const char* key, std::string_view def, std::size_t size) {
    return ini.GetString(section, key, def, size);
  };

  std::array<long long, kRadioCount> baud{}, bits{}, stop{}, port{}, minChan{}, protocol{};
  for (int n = 0; n < kRadioCount; ++n) {
    const std::string section = RadioSection(n);
    RadioProfile& r = Radios[n];
    r.Name = RadioProfile::PadName(readText(section, "NAME", section, kRadioNameLength));
    baud[n] = readInt(section, "BAUD", 0);
    bits[n] = readInt(section, "BITS", 0);
    stop[n] = readInt(section, "STOP", 1);
    port[n] = readInt(section, "PORT", 1);
    r.FlowControl = ToFlag(readInt(section, "FLOW", 0) != 0);
    r.SignalDetect = static_cast<SignalDetection>(InRange(readInt(section, "DETECT", 0), 0, 3, 0));
    protocol[n] = readInt(section, "PROTOCOL", 0);
    r.Address = InRange(readInt(section, "ADDR", 8), 0, 255, 8);
    r.MaxChan = std::clamp<std::int16_t>(To16(readInt(section, "MAXCHAN", 99)), 0, kChannelCount - 1);
    minChan[n] = readInt(section, "MINCHAN", 0);
    r.Timeout = static_cast<std::int32_t>(std::clamp<long long>(readInt(section, "TIMEOUT", 0), 0, 60000));
    r.MaxFreq = TextAsNumber(readText(section, "MAXFREQ", section, 20));
    r.MinFreq = TextAsNumber(readText(section, "MINFREQ", section, 20));
    r.RigModel = static_cast<std::int32_t>(std::clamp<long long>(readInt(section, "RIGMODEL", 0), 0, kRigModelMax));
  }

  UseStdFreqs = CheckState(readInt(kGlobals, "USESTD", 0));
  MemorySync = CheckState(readInt(kGlobals, "MEMSYNC", 0));
  PriorityOn = ToFlag(readInt(kGlobals, "PRIORITY", 0) != 0);
  BanksOn = ToFlag(readInt(kGlobals, "USEBANKS", 0) != 0);
  SignalResume = CheckState(readInt(kGlobals, "SIGRSM", 0));
  LoggingOn = CheckState(readInt(kGlobals, "LOGGING", 0));
  UseRadioMemory = readInt(kGlobals, "MEMORY", 0) != 0 ? 255 : 0;
  const long long rsmTime = readInt(kGlobals, "RSMTIME", 0);
  ScanSpeed = static_cast<std::int16_t>(std::clamp<long long>(readInt(kGlobals, "SPEED", 0), 0, 100));
  const long long radioSel = readInt(kGlobals, "RADIOSEL", 0);
  // No upper bound: the Global Parms dialog takes any delay, and a long one must survive a restart.
  DelayTime = static_cast<std::int32_t>(std::max<long long>(readInt(kGlobals, "DLYTIME", 0), 0));
  PriorityTime = std::max<std::int16_t>(To16(readInt(kGlobals, "PRIORTIME", 0)), 0);
  SpectrumStart = TextAsNumber(readText(kGlobals, "STARTFRQ", kGlobals, 20));
  const long long resolve = readInt(kGlobals, "RESOLVE", 0);
  // The database path is written whole at exit, however long, so it is read back whole.
  DbFileName = readText(kGlobals, "DBFILE", "Sorvanta.dbf", std::numeric_limits<std::size_t>::max());
  RigctldListen = readText(kGlobals, "RIGCTLD", "", 64);
  Recording = ReadRecordingSettings(ini);
  Alerts = ReadAlertSettings(ini);
  Mqtt = ReadMqttSettings(ini, HostName());

  ResumeTime = rsmTime >= 1 && rsmTime <= 1000 ? static_cast<std::int32_t>(rsmTime) : 10;
  CurRadio = InRange(radioSel, 0, kRadioCount - 1, 0);
  SpectrumWidth = InRange(resolve, 0, static_cast<long long>(SpectrumSpans.size()) - 1, 0);
  for (int n = 0; n < kRadioCount; ++n) {
    RadioProfile& r = Radios[n];
    r.BaudIndex = InRange(baud[n], 0, 5, 0);
    r.DataBits = InRange(bits[n], 7, 8, 8);
    r.StopBits = InRange(stop[n], 1, 2, 1);
    r.ComPort = InRange(port[n], 1, 4, 1);
    r.MinChan = InRange(minChan[n], 0, 1, 0);
    r.Protocol = IsKnownProtocol(protocol[n]) ? static_cast<Protocol>(protocol[n]) : Protocol::Local;
  }
}

std::chrono::seconds ReadRigctldIdle(const std::filesystem::path& iniPath) {
  const long long seconds = ProfileSnapshot(iniPath).GetInt(kGlobals, "RIGCTLD_IDLE", -1);
  return seconds >= 0 && seconds <= 24 * 60 * 60 ? std::chrono::seconds(seconds) : kDefaultRigctldIdle;
}

namespace {

// Flags reach the file as digits.
std::string IniValueText(std::string value) {
  if (value == "False") return "0";
  if (value == "True") return "1";
  return value;
}

}  // namespace

bool App::WriteIniValue(const std::string& section, const std::string& key, std::string value) {
  return WritePrivateProfileString(section, key, IniValueText(std::move(value)), IniPath);
}

void App::WriteConfiguration() {
  // Every key goes through the same conversion as WriteIniValue, and the file is replaced once
  // with all of them rather than once a key.
  std::vector<ProfileEntry> entries;
  auto put = [&](const std::string& section, const char* key, std::string value) {
    entries.push_back({section, key, IniValueText(std::move(value))});
  };
  for (int n = 0; n < kRadioCount; ++n) {
    const std::string section = RadioSection(n);
    const RadioProfile& r = Radios[n];
    put(section, "NAME", OneLine(r.Name));
    put(section, "BAUD", std::to_string(r.BaudIndex));
    put(section, "BITS", std::to_string(r.DataBits));
    put(section, "STOP", std::to_string(r.StopBits));
    put(section, "PORT", std::to_string(r.ComPort));
    put(section, "FLOW", FlagText(r.FlowControl));
    put(section, "DETECT", std::to_string(static_cast<int>(r.SignalDetect)));
    put(section, "PROTOCOL", std::to_string(static_cast<int>(r.Protocol)));
    put(section, "ADDR", std::to_string(r.Address));
    put(section, "MAXCHAN", std::to_string(r.MaxChan));
    put(section, "MINCHAN", std::to_string(r.MinChan));
    put(section, "MAXFREQ", std::to_string(r.MaxFreq));
    put(section, "MINFREQ", std::to_string(r.MinFreq));
    put(section, "TIMEOUT", std::to_string(r.Timeout));
    put(section, "RIGMODEL", std::to_string(r.RigModel));
  }
  put(kGlobals, "USESTD", std::to_string(UseStdFreqs));
  put(kGlobals, "MEMSYNC", std::to_string(MemorySync));
  put(kGlobals, "PRIORITY", FlagText(PriorityOn));
  put(kGlobals, "USEBANKS", FlagText(BanksOn));
  put(kGlobals, "SIGRSM", std::to_string(SignalResume));
  put(kGlobals, "LOGGING", std::to_string(LoggingOn));
  put(kGlobals, "MEMORY", std::to_string(UseRadioMemory));
  put(kGlobals, "RSMTIME", std::to_string(ResumeTime));
  put(kGlobals, "DLYTIME", std::to_string(DelayTime));
  put(kGlobals, "PRIORTIME", std::to_string(PriorityTime));
  put(kGlobals, "SPEED", std::to_string(ScanSpeed));
  put(kGlobals, "RADIOSEL", std::to_string(CurRadio));
  put(kGlobals, "DBFILE", OneLine(DbFileName));
  put(kGlobals, "STARTFRQ", std::to_string(SpectrumStart));
  put(kGlobals, "RESOLVE", std::to_string(SpectrumWidth));
  put(kGlobals, "RIGCTLD", OneLine(RigctldListen));
  PutRecordingSettings(Recording, entries);
  AppendAlertEntries(Alerts, entries);
  ConfigurationWriteFailed = !WritePrivateProfileStrings(entries, IniPath);
}

}  // namespace sv
