#pragma once
// No radio at all, but one whose last operation was answered or not, as the test says: enough
// for the request loop to carry out a step and tell its ticket how it went.

#include "core/null_objects.h"

namespace sv::testing {

class AnsweringRadio : public NoRadio {
 public:
  bool answers = true;
  bool LastAnswered() const override { return answers; }
};

}  // namespace sv::testing
