#pragma once
// The serial communications port as the radio link sees it: properties set before opening, then
// raw bytes out and polled bytes in. One text character is one byte, its code the byte's value.
// The real port lives in posix_serial_port.h; tests give a scripted one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv {

enum class Handshaking : int { None = 0, RtsCts = 2 };

// The line settings a settings text such as " 9600 N,8,1" stands for.
struct LineSettings {
  int baud = 9600;
  char parity = 'N';  // 'N', 'E' or 'O'
  int dataBits = 8;
  int stopBits = 1;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Reads "SPEED P,D,S": leading blanks, one of the speeds 300, 1200, 2400, 4800, 9600 or 19200,
// a blank or a comma, the parity letter N, E or O (either case), then 7 or 8 data bits and 1 or
// 2 stop bits, separated by commas. Anything else, trailing text included, is not a setting.
std::optional<LineSettings> ParseLineSettings(std::string_view text);

class CommPort {
 public:
  virtual ~CommPort() = default;
  CommPort() = default;
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // --- properties, taken when the port opens ---
  void SetCommPort(int number) { commPort_ = number; }
  int GetCommPort() const { return commPort_; }
  // False, and the settings kept as they were, when the text is not a setting.
  bool SetSettings(std::string_view text);
  const std::string& Settings() const { return settingsText_; }
  const LineSettings& Line() const { return line_; }
  // 0: Input returns every byte waiting; n: at most n.
  void SetInputLen(int length) { inputLen_ = length < 0 ? 0 : length; }
  int InputLen() const { return inputLen_; }
  // True drops zero bytes from what Input returns; CI-V frames carry them, so the link keeps it
  // false.
  void SetNullDiscard(bool discard) { nullDiscard_ = discard; }
  bool NullDiscard() const { return nullDiscard_; }
  void SetHandshaking(Handshaking h) { handshaking_ = h; }
  Handshaking GetHandshaking() const { return handshaking_; }
  void SetDTREnable(bool on) { dtrEnable_ = on; }
  bool DTREnable() const { return dtrEnable_; }
  void SetRTSEnable(bool on) { rtsEnable_ = on; }
  bool RTSEnable() const { return rtsEnable_; }
  // Setting 0 throws away whatever is queued for sending.
  void SetOutBufferCount(int count);
  virtual int OutBufferCount() const { return 0; }

  // --- opening and closing ---
  // True opens with the properties above (false when it cannot), false closes.
  bool SetPortOpen(bool open);
  virtual bool PortOpen() const = 0;

  // --- data ---
  // Sends the bytes in order, untranslated; false when they could not all be sent.
  bool Output(std::string_view bytes);
  // Every byte waiting (at most InputLen), as a text of one character per byte.
  std::string Input();
  // Received bytes waiting; 0 while closed or after the device has gone.
  virtual int InBufferCount() = 0;
  // The carrier-detect line; false while closed.
  virtual bool CDHolding() = 0;
  // The device went away while the port was open (an unplugged adapter, a hung-up terminal):
  // nothing more goes out or comes in until the port is closed and opened again.
  virtual bool DeviceLost() const { return false; }
  // Why the last open failed, in a few words ("/dev/ttyUSB0: missing"); empty when it did not.
  virtual std::string OpenError() const { return {}; }
  // After a lost device the port opens again only on that device; an opening the user asks for
  // (another radio, new parameters) looks for the COM port's device afresh.
  virtual void ForgetLostDevice() {}

 protected:
  virtual bool OpenPort() = 0;
  virtual void ClosePort() = 0;
  virtual bool Write(std::string_view bytes) = 0;
  virtual std::string Read(std::size_t most) = 0;
  virtual void DiscardOutput() {}

 private:
  int commPort_ = 1;
  std::string settingsText_ = "9600,N,8,1";
  LineSettings line_{};
  int inputLen_ = 0;
  bool nullDiscard_ = false;
  Handshaking handshaking_ = Handshaking::None;
  bool dtrEnable_ = false;
  bool rtsEnable_ = false;
};

}  // namespace sv
