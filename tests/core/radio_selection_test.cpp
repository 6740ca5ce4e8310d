// A part given the radio in use sees a change of radio at once, as the application does.

#include "core/radio_selection.h"

#include <gtest/gtest.h>

namespace sv::testing {
namespace {

TEST(RadioSelection, FollowsTheChoiceOfRadioAsTheApplicationReadsIt) {
  std::array<RadioProfile, kRadioCount> radios{};
  radios[2].Protocol = Protocol::Kenwood;
  radios[5].Protocol = Protocol::Hamlib;
  std::int16_t curRadio = 2;
  const RadioSelection selection{radios, curRadio};
  EXPECT_EQ(selection.SelectedProtocol(), Protocol::Kenwood);
  curRadio = 5;
  EXPECT_EQ(&selection.SelectedRadio(), &radios[5]);
  curRadio = 13;  // out of range: the profile the low bits name, never past the table
  EXPECT_EQ(selection.SelectedProtocol(), Protocol::Hamlib);
}

}  // namespace
}  // namespace sv::testing
