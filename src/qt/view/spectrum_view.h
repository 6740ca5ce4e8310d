#pragma once
// "Spectrum Display": the plot replayed from its drawing commands, scaled from twips, on a black,
// fixed-size window with the width bar on the right and the centre bar along the bottom.

#include <QWidget>

#include "ui/spectrum_window.h"

namespace sv::view {

class SpectrumView : public QWidget {
 public:
  explicit SpectrumView(SpectrumWindow& model, QWidget* parent = nullptr);
};

}  // namespace sv::view
