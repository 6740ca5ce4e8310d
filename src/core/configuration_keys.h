#pragma once
// The keys of the configuration file as rows of one table: section, key, default, range and the
// field the value lives in. One loop reads every row and one writes every row, so a key is
// spelled once and its read and its write can never drift apart. A part of the program with
// settings of its own gives its rows through a function of its own (see App::AddConfigurationKeys).

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace sv {

class ProfileSnapshot;
struct ProfileEntry;

// How a key's text becomes its field's value, and back.
enum class KeyRule {
  InRange,  // an integer; missing, or outside lo..hi: the default
  Clamped,  // an integer held within lo..hi; missing: the default
  Switch,   // 0 stays 0, any other integer becomes hi (a check box's 1, radio memory's 255)
  Flag,     // non-zero is true; reaches the file as 1 or 0 whatever the field holds
  Text,     // text of fewer than `textBuffer` bytes; written on one line
  Number,   // text taken as a number, a half to the even integer (frequencies in 10 Hz steps)
  Rows,     // no key of its own: the rows `rows` makes, read or written in this row's place
};

// Where a value lives: read from and written to the field it is bound to.
struct IntField {
  std::function<long long()> get;
  std::function<void(long long)> set;
};
struct TextField {
  std::function<std::string()> get;
  std::function<void(std::string)> set;
};

template <class T>
concept IntegerField = std::integral<T> || std::is_enum_v<T>;

template <IntegerField T>
IntField BindInt(T& field) {
  return {[&field] { return static_cast<long long>(field); }, [&field](long long v) { field = static_cast<T>(v); }};
}
inline TextField BindText(std::string& field) {
  return {[&field] { return field; }, [&field](std::string v) { field = std::move(v); }};
}

// Rows and entries are gathered from several parts into one list: moves `more` onto its end.
template <class T>
void AppendMoved(std::vector<T>& list, std::vector<T> more) {
  list.insert(list.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

struct ConfigKey {
  std::string section;
  std::string key;
  KeyRule rule = KeyRule::InRange;
  long long def = 0;  // integer rules: the value of a missing key
  long long lo = 0;
  long long hi = 0;
  std::string textDef;         // Text and Number: the text of a missing key
  std::size_t textBuffer = 0;  // Text and Number: a value holds at most textBuffer - 1 bytes
  IntField number;             // every rule but Text
  TextField text;              // Text
  // Hand-edited keys: read, never written, so the exit leaves the user's line as it stands.
  bool readOnly = false;
  // A section that is written back only when this says so (none: always).
  std::function<bool()> written;
  // Told when the file holds the key, for a section that is written back because it was there.
  std::function<void()> found;
  // Rows: made when the loop reaches this row, so they may follow from a value read before it
  // (a list's length, then each item's keys).
  std::function<std::vector<ConfigKey>()> rows;
};

// Rows of the integer rules and the text ones, spelled as the table reads.
ConfigKey IntKey(std::string section, std::string key, KeyRule rule, long long def, long long lo, long long hi,
                 IntField field);
ConfigKey TextKey(std::string section, std::string key, std::string def, std::size_t buffer, TextField field);
ConfigKey NumberKey(std::string section, std::string key, std::string def, IntField field);
ConfigKey RowsKey(std::function<std::vector<ConfigKey>()> rows);

// Every row of `keys`, the rows of a Rows row in its place, as they stand now.
std::vector<ConfigKey> Expanded(const std::vector<ConfigKey>& keys);

// Every row's field from the file; what cannot be used is brought into the row's range.
void ReadKeys(const ProfileSnapshot& ini, const std::vector<ConfigKey>& keys);
// Every row's field as the file's text, in the rows' order.
std::vector<ProfileEntry> KeyEntries(const std::vector<ConfigKey>& keys);

// The text a stored value reaches the file as: flags become digits.
std::string IniValueText(std::string value);

}  // namespace sv
