#pragma once
// The seven-segment face of the VFO digits: "TRANSIST.TTF" from the working directory when it is
// there, else DSEG7 Classic from the system's fonts, else a fixed-pitch face.

#include <QFont>
#include <QString>

namespace sv::view {

class DigitFace {
 public:
  DigitFace() = default;
  DigitFace(const DigitFace&) = delete;
  DigitFace& operator=(const DigitFace&) = delete;
  ~DigitFace() { Unload(); }

  void Load();
  void Unload();
  bool Loaded() const { return id_ >= 0; }
  QFont Font(double points) const;

 private:
  int id_ = -1;
  QString family_;
};

}  // namespace sv::view
