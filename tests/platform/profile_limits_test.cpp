// Profiles that are damaged or not files at all, names given with blanks around them, and rewrites
// of files of any shape the reader takes, which must not cost a search of the file per key.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"
#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

class ProfileLimitsTest : public ::testing::Test {
 protected:
  fs::path ini() const { return folder_ / "SORVANTA.INI"; }
  static void Write(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  sv::testing::ScratchDir scratch_{"sv-profile-limits"};
  fs::path folder_ = scratch_.path();
};

// A configuration a few kilobytes long is normal; one beyond the bound is damaged: it is not
// read (defaults apply) and it is not replaced either, so nothing in it is lost.
TEST_F(ProfileLimitsTest, FileAboveTheBoundIsNeitherReadNorReplaced) {
  const std::string head = "[GLOBALS]\nRSMTIME=500\n;";
  std::string text = head + std::string(kMaxProfileBytes - head.size(), 'x');
  Write(ini(), text);
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 500);
  EXPECT_FALSE(ProfileSnapshot(ini()).TooLarge());

  Write(ini(), text + "\n");
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 7);
  EXPECT_TRUE(ProfileSnapshot(ini()).TooLarge());
  EXPECT_FALSE(WritePrivateProfileString("GLOBALS", "RSMTIME", "9", ini()));
  EXPECT_EQ(fs::file_size(ini()), text.size() + 1);
}

TEST_F(ProfileLimitsTest, FifoAndDeviceReadAsMissingAndAreNotWritten) {
  ASSERT_EQ(::mkfifo(ini().c_str(), 0600), 0);
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, ini()), 7);
  EXPECT_EQ(GetPrivateProfileString("Radio0", "NAME", "Radio0", 20, ini()), "Radio0");
  EXPECT_FALSE(WritePrivateProfileString("GLOBALS", "RSMTIME", "9", ini()));
  EXPECT_EQ(GetPrivateProfileInt("GLOBALS", "RSMTIME", 7, "/dev/zero"), 7);
}

// A name is written without the blanks around it, so it must be found the same way.
TEST_F(ProfileLimitsTest, NamesWithBlanksAroundThemAreTheTrimmedNames) {
  Write(ini(), "[Radio0]\nBAUD=3\n");
  EXPECT_EQ(GetPrivateProfileInt(" Radio0 ", "\tBAUD ", 0, ini()), 3);
  EXPECT_EQ(GetPrivateProfileString(" radio0", " baud", "", 20, ini()), "3");

  ASSERT_TRUE(WritePrivateProfileString(" Radio0 ", " BAUD ", "5", ini()));
  EXPECT_EQ(Read(ini()), "[Radio0]\nBAUD=5\n");
  ASSERT_TRUE(WritePrivateProfileString(" NEW ", " KEY ", "1", ini()));
  ASSERT_TRUE(WritePrivateProfileString("NEW", "KEY", "2", ini()));
  EXPECT_EQ(Read(ini()), "[Radio0]\nBAUD=5\n[NEW]\nKEY=2\n");
}

// The snapshot keeps the rules of the look-ups one key at a time.
TEST_F(ProfileLimitsTest, SnapshotFindsWhatSingleLookUpsFind) {
  Write(ini(),
        "\xEF\xBB\xBF[A]\r\nX=1\r\nk = v1 \r\n[b]\nK=v2\n[ a ]\nK=v3\nY=\"q\"\n;Z=1\nnokey\n=empty\n[C\nW=4\nlast=no end");
  const ProfileSnapshot snapshot(ini());
  struct Case {
    const char* section;
    const char* key;
  };
  for (const Case c : {Case{"A", "X"}, Case{"a", "K"}, Case{"B", "k"}, Case{"A", "Y"}, Case{"A", "Z"},
                       Case{"A", "nokey"}, Case{"C", "W"}, Case{"c", "LAST"}, Case{"none", "X"}}) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(snapshot.GetString(c.section, c.key, "dflt", 120), GetPrivateProfileString(c.section, c.key, "dflt", 120, ini()));
    EXPECT_EQ(snapshot.GetInt(c.section, c.key, -9), GetPrivateProfileInt(c.section, c.key, -9, ini()));
  }
  EXPECT_EQ(snapshot.GetString("A", "K", "", 120), "v1");
  EXPECT_EQ(snapshot.GetString("A", "Y", "", 120), "q");
  EXPECT_EQ(snapshot.GetString("c", "last", "", 120), "no end");
}

// The keys a configuration write sets: eight radio sections and the globals.
std::vector<ProfileEntry> ConfigurationEntries() {
  std::vector<ProfileEntry> entries;
  for (int n = 0; n < 8; ++n)
    for (const char* key : {"NAME", "BAUD", "BITS", "STOP", "PORT", "FLOW", "DETECT", "PROTOCOL", "ADDR", "MAXCHAN",
                            "MINCHAN", "MAXFREQ", "MINFREQ", "TIMEOUT", "RIGMODEL"})
      entries.push_back({"Radio" + std::to_string(n), key, std::to_string(n)});
  for (const char* key : {"USESTD", "MEMSYNC", "PRIORITY", "USEBANKS", "SIGRSM", "LOGGING", "MEMORY", "RSMTIME",
                          "DLYTIME", "PRIORTIME", "SPEED", "RADIOSEL", "DBFILE", "STARTFRQ", "RESOLVE", "RIGCTLD"})
    entries.push_back({"GLOBALS", key, "1"});
  return entries;
}

// What those keys add to a file that has none of their sections.
std::string ConfigurationLines(bool withGlobals) {
  std::string text;
  for (int n = 0; n < 8; ++n) {
    text += "[Radio" + std::to_string(n) + "]\n";
    for (const char* key : {"NAME", "BAUD", "BITS", "STOP", "PORT", "FLOW", "DETECT", "PROTOCOL", "ADDR", "MAXCHAN",
                            "MINCHAN", "MAXFREQ", "MINFREQ", "TIMEOUT", "RIGMODEL"})
      text += std::string(key) + "=" + std::to_string(n) + "\n";
  }
  if (withGlobals) text += "[GLOBALS]\n";
  return text;
}

std::string GlobalLines() {
  std::string text;
  for (const char* key : {"USESTD", "MEMSYNC", "PRIORITY", "USEBANKS", "SIGRSM", "LOGGING", "MEMORY", "RSMTIME",
                          "DLYTIME", "PRIORTIME", "SPEED", "RADIOSEL", "DBFILE", "STARTFRQ", "RESOLVE", "RIGCTLD"})
    text += std::string(key) + "=1\n";
  return text;
}

// Lines of `text` repeated until the file is nearly as large as the reader takes.
std::string Repeated(const std::string& lines) {
  std::string text;
  text.reserve(kMaxProfileBytes);
  while (text.size() + lines.size() <= kMaxProfileBytes - 4096) text += lines;
  return text;
}

// Damaged files as large as the reader takes: each line is looked at a fixed number of times
// whatever its shape (a search of the file per key took seconds here), and every byte is as
// a write one key at a time gives.
TEST(ProfileRewrite, HugeFilesAreRewrittenInAFixedNumberOfPasses) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<ProfileEntry> extra;  // set after the configuration's keys
    std::string expected;
  };
  std::vector<Case> cases;
  {
    // One header over and over: every one of them is a section of the same name.
    const std::string content = Repeated("[a]\n");
    cases.push_back({"repeated header", content, {{"A", "K", "1"}},
                     "[a]\nK=1\n" + content.substr(4) + ConfigurationLines(true) + GlobalLines()});
  }
  {
    std::string content;
    int n = 0;
    for (; n < 200000; ++n) content += "[S" + std::to_string(n) + "]\nk=" + std::to_string(n) + "\n";
    std::string expected = content;
    const std::string last = "k=" + std::to_string(n - 1) + "\n";
    expected.replace(expected.size() - last.size(), last.size(), "k=new\n");
    cases.push_back({"200000 sections", content, {{"s199999", "K", "new"}},
                     expected + ConfigurationLines(true) + GlobalLines()});
  }
  {
    // The globals exist with a great many keys: the new ones go after their last line.
    const std::string content = "[GLOBALS]\n" + Repeated("key=value\n");
    cases.push_back({"many keys in one section", content, {}, content + GlobalLines() + ConfigurationLines(false)});
  }
  {
    const std::string content = "; " + std::string(kMaxProfileBytes - 4096, 'x') + "\n";
    cases.push_back({"one long line", content, {}, content + ConfigurationLines(true) + GlobalLines()});
  }
  for (const Case& c : cases) {
    std::vector<ProfileEntry> entries = ConfigurationEntries();
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    const ProfileRewrite rewrite = RewriteProfile(c.content, entries);
    const auto lines = static_cast<std::size_t>(std::count(c.content.begin(), c.content.end(), '\n'));
    EXPECT_LE(rewrite.linesVisited, 2 * lines) << c.name;
    EXPECT_TRUE(rewrite.allValid) << c.name;
    EXPECT_TRUE(rewrite.text == c.expected) << c.name << ": " << rewrite.text.size() << " bytes, not "
                                            << c.expected.size();
  }
}

// The rules of a write of one key, applied one entry at a time to the file as lines: plain and
// slow, to hold the rewrite to.
class OneKeyAtATime {
 public:
  explicit OneKeyAtATime(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) {
      bom_ = "\xEF\xBB\xBF";
      content.remove_prefix(3);
    }
    while (!content.empty()) {
      const auto newline = content.find('\n');
      std::string text(content.substr(0, newline));
      std::string ending;
      content.remove_prefix(newline == std::string_view::npos ? content.size() : newline + 1);
      if (newline != std::string_view::npos) {
        ending = "\n";
        if (!text.empty() && text.back() == '\r') {
          text.pop_back();
          ending = "\r\n";
        }
      }
      lines_.push_back({text, ending});
    }
  }

  void Set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string ending = lines_.empty() || lines_[0].second.empty() ? "\n" : lines_[0].second;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (Header(i) != Lower(Trim(section))) continue;
      if (!first) first = i;
      for (std::size_t j = i + 1; j < lines_.size() && !Header(j); ++j) {
        if (Key(j) && Lower(*Key(j)) == Lower(Trim(key))) {
          std::string& text = lines_[j].first;
          const std::string indent = text.substr(0, text.find_first_not_of(" \t"));
          text = indent + *Key(j) + "=" + value;
          return;
        }
      }
    }
    std::vector<std::pair<std::string, std::string>> added;
    std::size_t at = lines_.size();
    if (first) {
      at = *first + 1;
      for (std::size_t j = *first + 1; j < lines_.size() && !Header(j); ++j)
        if (!Trim(lines_[j].first).empty()) at = j + 1;
    } else {
      added.push_back({"[" + Trim(section) + "]", ending});
    }
    added.push_back({Trim(key) + "=" + value, ending});
    if (at > 0 && lines_[at - 1].second.empty()) lines_[at - 1].second = ending;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  }

  std::string Text() const {
    std::string out = bom_;
    for (const auto& [text, ending] : lines_) out += text + ending;
    return out;
  }

 private:
  static std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
  }
  static std::string Lower(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  }
  // The lower-case name of the section a header line opens.
  std::optional<std::string> Header(std::size_t i) const {
    const std::string text = Trim(lines_[i].first);
    if (text.empty() || text[0] != '[') return std::nullopt;
    return Lower(Trim(text.substr(1, text.find(']') == std::string::npos ? std::string::npos : text.find(']') - 1)));
  }
  std::optional<std::string> Key(std::size_t i) const {
    const std::string text = Trim(lines_[i].first);
    if (text.empty() || text[0] == ';' || text[0] == '[' || text.find('=') == std::string::npos) return std::nullopt;
    return Trim(text.substr(0, text.find('=')));
  }

  std::string bom_;
  std::vector<std::pair<std::string, std::string>> lines_;
};

// Small files put together from the awkward parts of the format (repeated and unclosed headers,
// names in other letter cases and with blanks, comments, blank lines, CR LF, a last line without
// an ending), each given a few entries: the rewrite gives what one key at a time gives.
TEST(ProfileRewrite, GivesWhatOneKeyAtATimeGives) {
  const std::vector<std::string> parts = {"[A]",  "[ a ]", "[B]",    "[C",   "[]",    "; x=1", "",      "  ",
                                          "x=1",  " X = 2", "y=",    "y=3",  "noeq",  "=v",    "z=a=b", "\tw\t=\t4"};
  const std::vector<std::string> sections = {"A", "a", " A ", "B", "C", "D", "d"};
  const std::vector<std::string> keys = {"x", "X", "y", " z ", "w", "new", "k=v"};
  std::mt19937 random(20261216);
  auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 3000; ++round) {
    std::string content = random() % 8 == 0 ? "\xEF\xBB\xBF" : "";
    const std::string ending = random() % 3 == 0 ? "\r\n" : "\n";
    const std::size_t lineCount = random() % 9;
    for (std::size_t i = 0; i < lineCount; ++i) {
      content += pick(parts);
      if (i + 1 < lineCount || random() % 4 != 0) content += ending;
    }
    std::vector<ProfileEntry> entries;
    const std::size_t entryCount = 1 + random() % 5;
    OneKeyAtATime expected(content);
    bool allValid = true;
    for (std::size_t i = 0; i < entryCount; ++i) {
      entries.push_back({pick(sections), pick(keys), "v" + std::to_string(i)});
      if (entries.back().key == "k=v")
        allValid = false;
      else
        expected.Set(entries.back().section, entries.back().key, entries.back().value);
    }
    const ProfileRewrite rewrite = RewriteProfile(content, entries);
    std::string shown = "file:\n" + content + "\nentries:";
    for (const auto& e : entries) shown += " [" + e.section + "]" + e.key + "=" + e.value;
    ASSERT_EQ(rewrite.text, expected.Text()) << shown;
    EXPECT_EQ(rewrite.allValid, allValid) << shown;
  }
}

}  // namespace
}  // namespace sv
