// Typing into a list picks the item that starts with what was typed, blanks before it aside.

#include <gtest/gtest.h>

#include "core/records.h"
#include "ui/typed_item.h"

namespace sv::testing {
namespace {

TEST(TypedItem, MatchesTheItemsAsTheyReadWithoutLeadingBlanks) {
  ComboBox baud;
  for (const char* rate : BaudRates) baud.AddItem(rate);
  ComboBox modes;
  for (const char* mode : ModeNames) modes.AddItem(mode);
  struct Case {
    const ComboBox& list;
    const char* typed;
    int from;
    int index;
  };
  for (const Case& c : {Case{baud, "9", 0, 4}, Case{baud, "96", 0, 4}, Case{baud, "3", 0, 0},
                        Case{baud, "1", 0, 1},       // 1200 before 19200
                        Case{baud, "1", 2, 5},       // on from the one after the present item
                        Case{baud, "1", 5, 5},
                        Case{baud, "19", 0, 5}, Case{baud, "7", 0, -1}, Case{baud, "", 0, -1},
                        Case{baud, " 9", 0, -1},     // the blank is not part of how it reads
                        Case{modes, "fmn", 0, 2},    // any case
                        Case{modes, "u", 0, 6}}) {
    EXPECT_EQ(TypedItemIndex(c.list, c.typed, c.from), c.index) << '"' << c.typed << "\" from " << c.from;
  }
  EXPECT_EQ(baud.ItemText(4), " 9600") << "the item texts stay as the configuration's list has them";
}

}  // namespace
}  // namespace sv::testing
