#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sv {

// Private-profile (INI) files, with the behaviour the Windows functions of the same names document.
//
// File layout: "[section]" headers and "key=value" lines; lines whose first non-blank character is
// ';' are comments. Section and key names match without regard to ASCII letter case. Blanks and
// tabs around names and values are not part of them. Lines may end in LF or CR LF. When a file
// holds the same section twice, its keys are looked for in each in turn; the first match counts,
// for reading and for writing alike. Bytes are not interpreted beyond ASCII: text stays in the
// file's own code page.

// The value of key as an integer: an optional sign and the decimal digits at its start, anything
// after them ignored ("12abc" is 12, "-5" is -5). A key that is present but holds no number (empty,
// "abc") reads as 0; a missing file, section or key gives defaultValue. Values beyond the range of
// int give its nearest end: Windows lets them wrap around 32 bits, which can turn a huge number
// into a small plausible one and so slip past every range check of the caller.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);

// The value of key as text, without the blanks around it and without one pair of matching quotes
// ('...' or "...") around the whole of it. A missing file, section or key gives defaultValue less
// its trailing blanks. Either is cut to bufferSize - 1 characters, as the caller's buffer of
// bufferSize characters (terminator included) would hold; a bufferSize of 0 gives "".
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const std::filesystem::path& file);

// The largest profile read or rewritten. A real one is a few kilobytes; a bigger one is damaged
// and is treated as one that cannot be read, so it can neither stall the start nor be replaced.
constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

// The file read and parsed once, for many look-ups with the rules above: a reader of the whole
// configuration neither opens nor parses the file once a key.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const std::filesystem::path& file);
  ProfileSnapshot(const ProfileSnapshot&) = delete;
  ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;

  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                        std::size_t bufferSize) const;
  // The file holds the key, whatever its value.
  bool Has(std::string_view section, std::string_view key) const { return Find(section, key).has_value(); }
  // The file is there but larger than kMaxProfileBytes: every look-up gives its default.
  bool TooLarge() const { return tooLarge_; }

 private:
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  std::string content_;
  bool tooLarge_ = false;
  // Section, then key, both in lower case: where the value of the first match stands in content_.
  struct Place {
    std::size_t at = 0, size = 0;
  };
  std::unordered_map<std::string, std::unordered_map<std::string, Place>> index_;
};

// Sets key to value: the key's line is replaced where it stands (its name keeps the file's own
// spelling), a missing key is added after the last line of its section, a missing section is
// added at the end, and a missing file is created with its folders. Every other line keeps its
// bytes and order, and each line keeps its own ending; new lines take the ending of the file's
// first line, LF for a new file. The value is written as given, blanks included.
//
// The new text goes to a temporary file in the same folder, which then replaces the file in one
// step, so a failure never leaves a half-written configuration; a symbolic link is followed and
// the file it points to is replaced, keeping its permissions. Returns false, changing nothing,
// when the file cannot be read or written, or when a name or the value would break the layout:
// a line break anywhere, an empty name, '=' in the key or ']' in the section, or a key that would
// read as a comment or header.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::filesystem::path& file);

struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;
};

// The bytes of a profile (`content`, empty for a missing file) after setting the entries in the
// given order, each as WritePrivateProfileString would. An entry that would break the layout is
// left out. This is the whole of a write but for the file itself.
struct ProfileRewrite {
  std::string text;
  bool allValid = true;  // no entry was left out
  // Lines of the file looked at: a fixed number of passes over it, however many entries are set
  // and however many sections, repeated headers or keys the file holds.
  std::size_t linesVisited = 0;
};
ProfileRewrite RewriteProfile(std::string_view content, const std::vector<ProfileEntry>& entries);

// Sets many keys in one replacement of the file, in the given order, each as
// WritePrivateProfileString would. An entry that would break the layout is left out and makes the
// result false; the others are still written.
bool WritePrivateProfileStrings(const std::vector<ProfileEntry>& entries, const std::filesystem::path& file);

}  // namespace sv
