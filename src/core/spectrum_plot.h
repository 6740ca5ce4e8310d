#pragma once
// The spectrum display.

namespace sv {

class SpectrumPlot {
 public:
  virtual ~SpectrumPlot() = default;

  // Draws the whole plot again (the store changed under it).
  virtual void RedrawSpectrum() = 0;
  // The meter's reading: red while a signal is present, else the level just ended as a green trace.
  virtual void DrawSpectrumReading() = 0;
};

}  // namespace sv
