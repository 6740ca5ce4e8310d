#pragma once
// A frequency as the program holds it: a whole number of 10 Hz steps, the finest tuning the
// store, the files and every radio share. Hertz, megahertz and the digit runs the radios'
// commands carry are made here alone, and a count of hertz comes in through one conversion that
// takes an exact half step to the even neighbour, as the frequency files round their megahertz.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

// The highest frequency the program tunes, in steps: 9999.99999 MHz. 0 means none.
inline constexpr std::int32_t kFreqMax = 999999999;

class Frequency {
 public:
  static constexpr std::int64_t kHertzPerStep = 10;
  static constexpr std::int64_t kStepsPerMhz = 100000;

  constexpr Frequency() = default;
  constexpr explicit Frequency(std::int32_t steps) : steps_(steps) {}

  // The nearest step, an exact half to the even one; beyond the range of a step count, its
  // nearest end.
  static Frequency FromHertz(std::int64_t hertz);
  // As above for hertz held in a double (Hamlib's freq_t), fractions of a hertz counted; NaN
  // gives 0.
  static Frequency FromHertz(double hertz);
  // Megahertz as typed or read from a file, halves to the even step (see MhzToFreq).
  static Frequency FromMhz(double mhz);
  static Frequency FromMhzText(std::string_view text);

  constexpr std::int32_t Steps() const { return steps_; }
  constexpr std::int64_t Hertz() const { return std::int64_t{steps_} * kHertzPerStep; }
  // One division each, so that the double's shortest text is the exact decimal.
  constexpr double Mhz() const { return static_cast<double>(steps_) / static_cast<double>(kStepsPerMhz); }
  constexpr double Ghz() const { return static_cast<double>(steps_) / static_cast<double>(kStepsPerMhz * 1000); }

  // "0146.52000": four digits of megahertz at least, five decimals.
  std::string MhzText() const;
  // "146.52", "146": no leading zeros, the fraction's trailing zeros and a bare point left out.
  std::string ShortMhzText() const;
  // "146.520000": whole megahertz without leading zeros, then every hertz as six decimals.
  std::string HertzMhzText() const;
  // The hertz of a frequency held to 0..kFreqMax, as `width` digits with leading zeros: the
  // field the radios' set and store commands carry (11 for Kenwood's FA, 10 for CI-V's packed
  // digits and AOR8000's RF).
  std::string HertzDigits(int width) const;

  friend constexpr auto operator<=>(Frequency, Frequency) = default;

 private:
  std::int32_t steps_ = 0;
};

}  // namespace sv
