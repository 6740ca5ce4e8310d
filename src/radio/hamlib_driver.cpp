#include "radio/hamlib_driver.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "core/frequency.h"
#include "core/records.h"
#include "platform/paths.h"

namespace sv {

namespace {

// Hamlib's mode for each modulation index, and whether it asks for the narrow filter. SSB has
// no side of its own: upper is the usual one above 30 MHz, where receivers of this kind live.
struct HamlibMode {
  rmode_t mode;
  bool narrow;
};
constexpr std::array<HamlibMode, 10> kModes = {{
    {RIG_MODE_NONE, false},  // n/a
    {RIG_MODE_FM, false},    // FM
    {RIG_MODE_FM, true},     // FMn
    {RIG_MODE_WFM, false},   // FMw
    {RIG_MODE_AM, false},    // AM
    {RIG_MODE_LSB, false},   // LSB
    {RIG_MODE_USB, false},   // USB
    {RIG_MODE_USB, false},   // SSB
    {RIG_MODE_CW, false},    // CW
    {RIG_MODE_RTTY, false},  // FSK
}};

// The modulation index for a mode Hamlib reports; 0 for one the program has no name for.
std::uint8_t ModeIndex(RIG* rig, rmode_t mode, pbwidth_t width) {
  if (mode & (RIG_MODE_FM | RIG_MODE_PKTFM)) {
    const pbwidth_t narrow = rig_passband_narrow(rig, RIG_MODE_FM);
    const pbwidth_t normal = rig_passband_normal(rig, RIG_MODE_FM);
    return width > 0 && narrow > 0 && narrow < normal && width <= narrow ? 2 : 1;
  }
  if (mode & RIG_MODE_WFM) return 3;
  if (mode & (RIG_MODE_AM | RIG_MODE_AMS | RIG_MODE_SAM | RIG_MODE_PKTAM)) return 4;
  if (mode & (RIG_MODE_LSB | RIG_MODE_PKTLSB)) return 5;
  if (mode & (RIG_MODE_USB | RIG_MODE_PKTUSB)) return 6;
  if (mode & (RIG_MODE_CW | RIG_MODE_CWR)) return 8;
  if (mode & (RIG_MODE_RTTY | RIG_MODE_RTTYR)) return 9;
  return 0;
}

freq_t HertzFromFreq(std::int32_t freq) { return static_cast<freq_t>(Frequency(freq).Hertz()); }

// Only a refusal of the radio's own says the same setting would be refused again; a garbled
// answer may go right next time.
bool IsRefusal(int result) {
  const int code = result < 0 ? -result : result;
  return ClassifyHamlibResult(result) == HamlibOutcome::Unsupported ||
         (ClassifyHamlibResult(result) == HamlibOutcome::Rejected && code != RIG_EPROTO);
}

// Runs `read` with Hamlib's cache of the frequency and mode out of the way, so that the answer is
// the radio's own: Manual follows the dial, and a radio gone silent is not hidden behind what
// Hamlib knew. The answer refills the cache for the calls after it.
int ReadFromRadio(RIG* rig, const std::function<int()>& read) {
  const int freqTimeout = rig_get_cache_timeout_ms(rig, HAMLIB_CACHE_FREQ);
  const int modeTimeout = rig_get_cache_timeout_ms(rig, HAMLIB_CACHE_MODE);
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_FREQ, 0);
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_MODE, 0);
  const int result = read();
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_FREQ, freqTimeout);
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_MODE, modeTimeout);
  return result;
}

}  // namespace

std::string HamlibErrorText(int result) {
  std::string text = rigerror2(result);
  text.erase(std::find_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
  return text;
}

std::int32_t HamlibFreq(double hertz) { return std::clamp(Frequency::FromHertz(hertz).Steps(), 0, kFreqMax); }

std::uint8_t HamlibMeterLevel(int db) {
  const double units = db <= 0 ? 9.0 + db / 6.0 : 9.0 + db / 10.0;
  return static_cast<std::uint8_t>(std::clamp<double>(std::round(units), 0, 12));
}

HamlibOutcome ClassifyHamlibResult(int result) {
  switch (result < 0 ? -result : result) {
    case RIG_OK: return HamlibOutcome::Done;
    case RIG_ENIMPL:
    case RIG_ENAVAIL:
    case RIG_ENTARGET:
    case RIG_EDEPRECATED: return HamlibOutcome::Unsupported;
    case RIG_ETIMEOUT:
    case RIG_EIO:
    case RIG_BUSERROR:
    case RIG_BUSBUSY:
    case RIG_EPOWER: return HamlibOutcome::Silent;
    default: return HamlibOutcome::Rejected;
  }
}

// Hamlib refuses to close a rig that never opened, harmlessly; the cleanup is what frees it. Both
// run on the driver's thread, after whatever call on the rig is still under way there.
void HamlibDriver::RigCloser::operator()(s_rig* rig) const {
  worker->Post([rig] {
    rig_close(rig);
    rig_cleanup(rig);
  });
}

HamlibDriver::HamlibDriver(DriverContext ctx) : ctx_(ctx), rig_(nullptr, RigCloser{&worker_}) {}

HamlibDriver::~HamlibDriver() = default;

void HamlibDriver::Close() {
  ++openings_;
  rig_.reset();
  ReleaseHold();
  caps_ = nullptr;
  hasStrength_ = hasSquelch_ = hasMemory_ = false;
  refused_.clear();
  ForgetSettings();
}

void HamlibDriver::ReleaseHold() {
  if (hold_.Held()) worker_.Post([hold = std::make_shared<DeviceHold>(std::move(hold_))] { hold->Release(); });
}

void HamlibDriver::ForgetSettings() {
  vfo_ = 0;
  sentMode_.reset();
  sentAtt_.reset();
}

HamlibDriver::Result HamlibDriver::Call(const std::function<int(RIG*)>& call) {
  if (!rig_) return {-RIG_EIO, {}};
  RIG* rig = rig_.get();
  Result result{-RIG_EIO, {}};
  // The rig stays alive through the call even if the driver lets it go meanwhile: its closing
  // queues behind the call.
  worker_.Run(
      [&] {
        result.code = call(rig);
        if (result.code != RIG_OK) result.text = HamlibErrorText(result.code);
      },
      ctx_.host);
  return result;
}

void HamlibDriver::NoteRefusal(const Result& result, const std::string& key) {
  if (rig_ && IsRefusal(result.code)) refused_.insert(key);
}

bool HamlibDriver::Note(const Result& call_result, std::string_view call) {
  // The rig was let go while the call ran: the radio was changed, its answer no longer counts.
  if (!rig_) return false;
  const int result = call_result.code;
  const HamlibOutcome outcome = ClassifyHamlibResult(result);
  const bool answered = outcome != HamlibOutcome::Silent;
  ctx_.NoteAnswer(answered, "Hamlib not responding..", "Hamlib responding again..");
  if (outcome == HamlibOutcome::Rejected && refusalsLogged_.emplace(call).second)
    ctx_.Log(fmt::format("Hamlib {}: {}", call, call_result.text));
  // A port whose device went away fails on I/O, or its device is no longer there at all.
  const int code = result < 0 ? -result : result;
  ioFailures_ = code == RIG_EIO || code == RIG_BUSERROR ? ioFailures_ + 1 : 0;
  if (!answered) {
    std::error_code ec;
    const bool deviceMissing = !device_.empty() && !std::filesystem::exists(device_, ec);
    if (deviceMissing || ioFailures_ >= kHamlibLostAfterFailures) portGone_ = true;
  }
  return answered;
}

void HamlibDriver::Lacks(HamlibFeature feature, std::string_view what) {
  bool& logged = lackLogged_[static_cast<std::size_t>(feature)];
  if (logged) return;
  logged = true;
  ctx_.Log(fmt::format("{} cannot {}", modelName_, what));
}

bool HamlibDriver::HasVfo(unsigned vfo) const { return caps_ && caps_->set_vfo != nullptr && (vfoList_ & vfo) != 0; }

bool HamlibDriver::SetVfo(unsigned vfo) {
  if (!HasVfo(vfo)) {
    Lacks(HamlibFeature::Vfo, vfo == RIG_VFO_MEM ? "select memory mode" : "select VFO A/B");
    return true;
  }
  const std::string key = fmt::format("set_vfo {}", vfo);
  if (RefusedBefore(key)) return true;
  if (vfo_ != vfo) ForgetSettings();
  const Result result = Call([vfo](RIG* rig) { return rig_set_vfo(rig, vfo); });
  if (result.code == RIG_OK) vfo_ = vfo;
  NoteRefusal(result, key);
  if (ClassifyHamlibResult(result.code) == HamlibOutcome::Unsupported) {
    Lacks(HamlibFeature::Vfo, "select VFO A/B");
    return true;
  }
  return Note(result, "set_vfo");
}

bool HamlibDriver::SelectVfo(const TuneRequest& request) {
  if (!rig_) return false;
  const bool answered = SetVfo(request.vfoB != kFalse ? RIG_VFO_B : RIG_VFO_A);
  ctx_.host.YieldBriefly();
  return answered;
}

bool HamlibDriver::Tune(const TuneRequest& request) {
  if (!rig_) return false;
  const Tuning& to = request.to;
  bool answered = true;
  // After a recall the radio shows a memory: tuning is done on the VFO, as on the front panel.
  const unsigned wanted = request.vfoB != kFalse ? RIG_VFO_B : RIG_VFO_A;
  if (vfo_ != wanted && HasVfo(wanted)) answered = SetVfo(wanted);
  const freq_t hertz = HertzFromFreq(to.Freq);
  answered = Note(Call([hertz](RIG* rig) { return rig_set_freq(rig, RIG_VFO_CURR, hertz); }), "set_freq") && answered;
  const std::uint8_t modeIndex = to.Mode < kModes.size() ? to.Mode : 0;
  const HamlibMode mode = kModes[modeIndex];
  const std::string modeKey = fmt::format("set_mode {}", modeIndex);
  if (mode.mode != RIG_MODE_NONE && sentMode_ != modeIndex && !RefusedBefore(modeKey)) {
    const Result result = Call([mode](RIG* rig) {
      const pbwidth_t width = mode.narrow ? rig_passband_narrow(rig, mode.mode) : RIG_PASSBAND_NORMAL;
      return rig_set_mode(rig, RIG_VFO_CURR, mode.mode, width);
    });
    NoteRefusal(result, modeKey);
    if (result.code == RIG_OK) sentMode_ = modeIndex;
    answered = Note(result, "set_mode") && answered;
  }
  const bool att = to.Att != kFalse;
  const std::string attKey = fmt::format("set_level ATT {}", att);
  if (setsAttenuator_ && sentAtt_ != att && !RefusedBefore(attKey)) {
    value_t level{};
    level.i = att ? attenuator_ : 0;
    const Result result = Call([level](RIG* rig) { return rig_set_level(rig, RIG_VFO_CURR, RIG_LEVEL_ATT, level); });
    NoteRefusal(result, attKey);
    if (result.code == RIG_OK) sentAtt_ = att;
    answered = Note(result, "set_level ATT") && answered;
  } else if (!setsAttenuator_ && att) {
    Lacks(HamlibFeature::Attenuator, "switch an attenuator");
  }
  ctx_.host.YieldBriefly();
  return answered;
}

Reading HamlibDriver::ReadState(const TuneRequest&) {
  if (!rig_) return Reading{};
  Reading reading;
  freq_t hertz = 0;
  std::uint8_t modeIndex = 0;
  const Result freqResult =
      Call([&](RIG* rig) { return ReadFromRadio(rig, [&] { return rig_get_freq(rig, RIG_VFO_CURR, &hertz); }); });
  bool read = Note(freqResult, "get_freq") && freqResult.code == RIG_OK;
  if (read) {
    const Result modeResult = Call([&](RIG* rig) {
      return ReadFromRadio(rig, [&] {
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = 0;
        const int result = rig_get_mode(rig, RIG_VFO_CURR, &mode, &width);
        if (result == RIG_OK) modeIndex = ModeIndex(rig, mode, width);
        return result;
      });
    });
    read = Note(modeResult, "get_mode") && modeResult.code == RIG_OK;
  }
  if (read) {
    reading.freq = HamlibFreq(hertz);
    reading.mode = *reading.freq == 0 ? std::uint8_t{0} : modeIndex;
    // What the radio shows now is what a tune would have to change.
    sentMode_ = modeIndex;
    value_t att{};
    if (readsAttenuator_ &&
        Call([&](RIG* rig) { return rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_ATT, &att); }).code == RIG_OK) {
      reading.att = ToFlag(att.i > 0);
      sentAtt_ = att.i > 0;
    }
  }
  ctx_.host.YieldBriefly();
  reading.answered = read;
  return reading;
}

bool HamlibDriver::Recall(int channel) {
  if (!rig_) return false;
  if (caps_->set_mem == nullptr) {
    Lacks(HamlibFeature::Memory, "recall a memory channel");
    return true;
  }
  // The radio shows the channel's own settings from here on.
  sentMode_.reset();
  sentAtt_.reset();
  // The channel first, then memory mode: a radio in memory mode shows the channel it had.
  const std::string key = fmt::format("set_mem {}", channel);
  bool answered = true;
  if (!RefusedBefore(key)) {
    const Result result = Call([channel](RIG* rig) { return rig_set_mem(rig, RIG_VFO_CURR, channel); });
    NoteRefusal(result, key);
    answered = Note(result, "set_mem");
  }
  const bool memoryVfo = HasVfo(RIG_VFO_MEM);
  if (memoryVfo) answered = SetVfo(RIG_VFO_MEM) && answered;
  // A radio without a memory mode of its own copies the channel into its VFO instead.
  if (!memoryVfo && copiesToVfo_ && !RefusedBefore("vfo_op TO_VFO")) {
    const Result result = Call([](RIG* rig) { return rig_vfo_op(rig, RIG_VFO_CURR, RIG_OP_TO_VFO); });
    NoteRefusal(result, "vfo_op TO_VFO");
    answered = Note(result, "vfo_op TO_VFO") && answered;
  }
  ctx_.host.YieldBriefly();
  return answered;
}

Reading HamlibDriver::ReadChannel(int channel, const TuneRequest&) {
  if (!rig_ || RefusedBefore("get_channel")) return Reading{};
  freq_t hertz = 0;
  std::uint8_t modeIndex = 0;
  const Result result = Call([&](RIG* rig) {
    // Backends walk the extra levels up to their end mark: an empty list, never none.
    std::array<ext_list, 1> noExtras{};
    channel_t chan{};
    chan.channel_num = channel;
    chan.vfo = RIG_VFO_MEM;
    chan.ext_levels = noExtras.data();
    const int got = rig_get_channel(rig, RIG_VFO_MEM, &chan, 1);
    hertz = chan.freq;
    modeIndex = ModeIndex(rig, chan.mode, chan.width);
    return got;
  });
  ctx_.host.YieldBriefly();
  if (ClassifyHamlibResult(result.code) == HamlibOutcome::Unsupported) {
    refused_.insert("get_channel");
    Lacks(HamlibFeature::Memory, "read a memory channel");
    return Reading{};
  }
  if (!Note(result, "get_channel") || result.code != RIG_OK) return Reading{};
  const std::int32_t freq = HamlibFreq(hertz);
  return Reading{true, freq, freq == 0 ? std::uint8_t{0} : modeIndex, kFalse};
}

bool HamlibDriver::Store(int channel, const MemoryChannel& contents) {
  if (!rig_) return false;
  Result result{RIG_OK, {}};
  std::string call = "set_channel";
  const bool clear = (contents.Freq <= 0 || contents.Mode == 0) && clearsMemory_;
  if (clear) call = "memory clear";
  if (RefusedBefore(call)) return true;  // the model lacks it: said once, not asked again
  if (clear) {
    result = Call([channel](RIG* rig) {
      const int set = rig_set_mem(rig, RIG_VFO_CURR, channel);
      return set == RIG_OK ? rig_vfo_op(rig, RIG_VFO_CURR, RIG_OP_MCL) : set;
    });
  } else {
    const bool filled = contents.Freq > 0 && contents.Mode != 0;
    const HamlibMode mode = kModes[static_cast<std::size_t>(contents.Mode < kModes.size() ? contents.Mode : 0)];
    const freq_t hertz = HertzFromFreq(contents.Freq);
    result = Call([&](RIG* rig) {
      std::array<ext_list, 1> noExtras{};
      channel_t chan{};
      chan.channel_num = channel;
      chan.vfo = RIG_VFO_MEM;
      chan.ext_levels = noExtras.data();
      if (filled) {
        chan.freq = hertz;
        chan.mode = mode.mode;
        chan.width = mode.narrow ? rig_passband_narrow(rig, mode.mode) : rig_passband_normal(rig, mode.mode);
      }
      return rig_set_channel(rig, RIG_VFO_MEM, &chan);
    });
  }
  // Writing may leave the radio on the memory or the VFO, depending on the backend.
  ForgetSettings();
  ctx_.host.YieldBriefly();
  if (ClassifyHamlibResult(result.code) == HamlibOutcome::Unsupported) {
    refused_.insert(call);
    Lacks(HamlibFeature::Memory, "store a memory channel");
    return true;
  }
  return Note(result, call);
}

bool HamlibDriver::ReadSquelch(bool& open) {
  dcd_t dcd = RIG_DCD_OFF;
  const Result result = Call([&](RIG* rig) { return rig_get_dcd(rig, RIG_VFO_CURR, &dcd); });
  if (ClassifyHamlibResult(result.code) == HamlibOutcome::Unsupported) {
    hasSquelch_ = false;  // not asked again this opening
    Lacks(HamlibFeature::Squelch, "report its squelch");
    return false;
  }
  open = result.code == RIG_OK && dcd == RIG_DCD_ON;
  return Note(result, "get_dcd") && result.code == RIG_OK;
}

std::optional<std::uint8_t> HamlibDriver::ReadSignal() {
  if (!rig_) return std::nullopt;
  std::optional<std::uint8_t> level;
  if (hasStrength_) {
    value_t strength{};
    const Result result =
        Call([&](RIG* rig) { return rig_get_level(rig, RIG_VFO_CURR, RIG_LEVEL_STRENGTH, &strength); });
    if (ClassifyHamlibResult(result.code) == HamlibOutcome::Unsupported) hasStrength_ = false;
    if (Note(result, "get_level STRENGTH") && result.code == RIG_OK) level = HamlibMeterLevel(strength.i);
  } else if (hasSquelch_) {
    bool open = false;
    if (ReadSquelch(open)) level = static_cast<std::uint8_t>(open ? 9 : 0);
  } else {
    Lacks(HamlibFeature::Signal, "report a signal");
  }
  ctx_.host.YieldBriefly();
  return level;
}

bool HamlibDriver::CarrierDetect(CommPort&) {
  if (!rig_) return false;
  if (!hasSquelch_) {
    Lacks(HamlibFeature::Squelch, "report its squelch");
    return false;
  }
  bool open = false;
  ReadSquelch(open);
  ctx_.host.YieldBriefly();
  return open;
}

}  // namespace sv
