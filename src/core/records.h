#pragma once
// The records of the channel store and the radio profiles, with the units and flag conventions
// every part of the program shares.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/codes.h"
#include "core/frequency.h"
#include "platform/date_time.h"

namespace sv {

// 16-bit flags: 0 is false, -1 (all bits set) is true. Writers store exactly one of the two.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
constexpr Flag ToFlag(bool b) { return b ? kTrue : kFalse; }

inline constexpr int kChannelCount = 1000;
inline constexpr int kBankCount = 100;
inline constexpr int kRadioCount = 8;


struct MemoryChannel {
  std::int32_t Freq = 0;
  std::uint8_t Mode = 1;
  Flag Valid = kFalse;
  Flag Delay = kFalse;
  Flag Att = kFalse;
  Flag Resume = kFalse;
  std::int16_t Count = 0;
  std::int32_t Time = 0;
  std::uint8_t Signal = 0;
  std::optional<DateTime> TimeStamp;
  std::string Service;
  Flag AuxOn = kFalse;
  std::int16_t Aux = 0;
  Flag Written = kFalse;
};

struct ScanBank {
  Flag Valid = kFalse;
  std::int16_t Start = 0;
  std::int16_t Stop = 0;
  std::string Service;
  Flag Written = kFalse;
};

struct SearchBank {
  Flag Valid = kFalse;
  std::int32_t StartFreq = 0;
  std::int32_t StopFreq = 0;
  std::int32_t Step = 0;
  std::uint8_t Mode = 1;
  std::string Service;
  Flag Written = kFalse;
};

inline constexpr int kRadioNameLength = 20;
// Hamlib's model numbers are well below this; anything larger is not a model.
inline constexpr std::int32_t kRigModelMax = 999999;

struct RadioProfile {
  std::string Name = PadName("(not defined)");
  std::int16_t BaudIndex = 0;
  std::int16_t DataBits = 8;
  std::int16_t StopBits = 1;
  std::int16_t ComPort = 0;
  Flag FlowControl = kFalse;
  SignalDetection SignalDetect = SignalDetection::None;
  sv::Protocol Protocol = sv::Protocol::Local;
  std::int16_t Address = 8;
  std::int16_t MaxChan = 999;
  std::int16_t MinChan = 0;
  std::int32_t MaxFreq = 99900000;
  std::int32_t MinFreq = 50000;
  std::int32_t Timeout = 0;
  // Hamlib's number for the radio model ("RIGMODEL"; `rigctl -l` lists them); 0 for none.
  std::int32_t RigModel = 0;

  // Names are held as exactly 20 characters, blank-filled or cut.
  static std::string PadName(std::string name) {
    name.resize(kRadioNameLength, ' ');
    return name;
  }
};

// The fixed tables, filled once and never changed.
inline constexpr std::array<const char*, 10> ModeNames = {"n/a", "FM ", "FMn", "FMw", "AM ",
                                                         "LSB", "USB", "SSB", "CW ", "FSK"};
inline constexpr std::array<const char*, 6> BaudRates = {" 300", " 1200", " 2400", " 4800", " 9600", "19200"};
inline constexpr std::array<std::int32_t, 13> SpectrumSpans = {1000000000, 100000000, 50000000, 20000000, 10000000,
                                                               5000000,    2000000,   1000000,  500000,   200000,
                                                               100000,     10000,     5000};

// Safe lookup of a modulation name for any stored index.
inline const char* ModeName(int mode) { return mode >= 0 && mode < 10 ? ModeNames[mode] : ModeNames[0]; }

}  // namespace sv
