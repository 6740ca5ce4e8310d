#pragma once
// The data of CI-V frames: frequencies in packed BCD, memory channels, and the mode bytes of the
// program's modulations, both ways.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

inline constexpr char kCivPreambleByte = '\xFE';
inline constexpr std::string_view CivPreamble = "\xFE\xFE";
inline constexpr std::string_view CivEnd = "\xFD";
inline constexpr std::uint8_t kCivControllerAddress = 0x00;

// The command bytes of the frames, named as radio programmers know them. The program's own
// operation code for a command is the command byte itself (10 is 0A, 21 is 15, 127 is 7F), and
// that number is what its messages show.
enum class CivCmd : std::uint8_t {
  SndFreq = 0x00,  // the radio's announcement of a new frequency (transceive)
  SndMode = 0x01,  // the radio's announcement of a new mode
  RdFreq = 0x03,
  RdMode = 0x04,
  SetFreq = 0x05,
  SetMode = 0x06,
  SetVfo = 0x07,
  SetMem = 0x08,
  WrMem = 0x09,
  Mem2Vfo = 0x0A,
  ClrMem = 0x0B,
  RdSqsm = 0x15,   // squelch state and signal level
  CtlMisc = 0x7F,  // the OptoScan interface's own commands
  CtlNg = 0xFA,
  CtlOk = 0xFB,
};

constexpr int CivCode(CivCmd cmd) { return static_cast<int>(cmd); }

// Sub-commands: 15 01 asks for the squelch state (answer 15 01 00 closed, 15 01 01 open);
// 7F 02 puts an OptoScan interface under remote control.
inline constexpr std::uint8_t kCivSubSquelch = 0x01;
inline constexpr std::uint8_t kCivSubOptoRemote = 0x02;

// The bytes sent after command 06 for each modulation index; index 0 ("n/a") is never sent.
inline constexpr std::array<std::string_view, 10> IcomModeCodes = {
    std::string_view("\x05", 1), std::string_view("\x05", 1), std::string_view("\x05\x02", 2),
    std::string_view("\x05", 1), std::string_view("\x02", 1), std::string_view("\x00", 1),
    std::string_view("\x01", 1), std::string_view("\x05\x00", 2), std::string_view("\x03", 1),
    std::string_view("\x04", 1)};

// A modulation index outside the table sends what index 0 holds rather than reading past it.
std::string_view IcomModeCode(int mode);

// Five bytes, the least significant digit pair of the frequency in hertz first.
std::string CivFreqData(std::int32_t freq);

// One byte (digits 3-4) below channel 100, else two (digits 1-2, then 3-4).
std::string CivChannelData(int channel);

// The frequency a frequency reply's data stands for, in 10 Hz units (halves to the even one).
// Digits are read from the last data byte to the first and stop at the first nibble that is not
// a decimal digit; a number too large for a frequency saturates instead of wrapping.
std::int32_t CivFreqFromData(std::string_view data);

// The modulation index of a mode reply, given its first two data bytes (the second is the
// frame's end byte when the radio sends no filter byte); -1 for a mode byte not in the table.
int CivModeFromData(std::uint8_t mode, std::uint8_t filter);

// Bytes as the log shows them: each preceded by a blank, capital hex, no leading zero.
std::string CivHexBytes(std::string_view bytes);

}  // namespace sv
