#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/regular_file.h"
#include "platform/temp_file.h"

namespace sv {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

struct Line {
  std::string text;    // without its line ending
  std::string ending;  // "\n", "\r\n", or "" for a last line without one
};

struct IniText {
  std::string bom;  // kept as found, so that rewriting does not change the file's encoding mark
  std::vector<Line> lines;

  std::string NewLineEnding() const {
    return lines.empty() || lines.front().ending.empty() ? "\n" : lines.front().ending;
  }
};

IniText Parse(std::string_view content) {
  IniText ini;
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    ini.bom = kUtf8Bom;
    content.remove_prefix(kUtf8Bom.size());
  }
  while (!content.empty()) {
    const auto newline = content.find('\n');
    std::string_view text = content.substr(0, newline);
    std::string ending;
    if (newline == std::string_view::npos) {
      content = {};
    } else {
      ending = "\n";
      content.remove_prefix(newline + 1);
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        ending = "\r\n";
      }
    }
    ini.lines.push_back({std::string(text), std::move(ending)});
  }
  return ini;
}

std::string Serialize(const IniText& ini) {
  std::string out = ini.bom;
  for (const Line& line : ini.lines) out += line.text + line.ending;
  return out;
}

// The name of a "[section]" header line; a header missing its ']' runs to the end of the line.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const auto close = text.find(']');
  return Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> EntryOf(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Entry{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::optional<std::size_t> FindSection(const IniText& ini, std::string_view section,
                                       std::size_t from = 0) {
  // Names are written without the blanks around them, so they are looked up the same way.
  section = Trim(section);
  for (std::size_t i = from; i < ini.lines.size(); ++i) {
    const auto name = SectionName(ini.lines[i].text);
    if (name && EqualNoCase(*name, section)) return i;
  }
  return std::nullopt;
}

// One past the last line of the section whose header is at index header.
std::size_t SectionEnd(const IniText& ini, std::size_t header) {
  std::size_t i = header + 1;
  while (i < ini.lines.size() && !SectionName(ini.lines[i].text)) ++i;
  return i;
}

std::optional<std::size_t> FindKey(const IniText& ini, std::string_view section,
                                   std::string_view key) {
  key = Trim(key);
  for (auto header = FindSection(ini, section); header;
       header = FindSection(ini, section, *header + 1)) {
    const std::size_t end = SectionEnd(ini, *header);
    for (std::size_t i = *header + 1; i < end; ++i) {
      const auto entry = EntryOf(ini.lines[i].text);
      if (entry && EqualNoCase(entry->key, key)) return i;
    }
  }
  return std::nullopt;
}

enum class ReadStatus { Ok, Missing, Failed, TooLarge };

struct FileContent {
  ReadStatus status = ReadStatus::Missing;
  std::string text;
};

// Anything but a regular file (a FIFO, a device) fails without blocking.
FileContent ReadWholeFile(const fs::path& file) {
  FileText read = ReadRegularFile(file, kMaxProfileBytes);
  switch (read.status) {
    case FileReadStatus::Ok:
      return {ReadStatus::Ok, std::move(read.text)};
    case FileReadStatus::Missing:
      return {ReadStatus::Missing, {}};
    case FileReadStatus::TooLarge:
      return {ReadStatus::TooLarge, {}};
    default:
      return {ReadStatus::Failed, {}};
  }
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

int LeadingInt(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long long magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Saturates one past INT_MAX so that INT_MIN itself can still be read.
    magnitude = std::min(magnitude * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool ValidNames(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view s = Trim(section);
  const std::string_view k = Trim(key);
  return !s.empty() && !k.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
         !HasLineBreak(value) && s.find(']') == std::string_view::npos &&
         k.find('=') == std::string_view::npos && k.front() != ';' && k.front() != '[';
}

void SetValue(IniText& ini, std::string_view section, std::string_view key, std::string_view value) {
  if (const auto index = FindKey(ini, section, key)) {
    std::string& text = ini.lines[*index].text;
    const auto indent = text.find_first_not_of(kBlanks);
    const std::string_view fileKey = EntryOf(text)->key;
    text = fmt::format("{}{}={}", text.substr(0, indent), fileKey, value);
    return;
  }
  const std::string ending = ini.NewLineEnding();
  const std::string entry = fmt::format("{}={}", Trim(key), value);
  std::vector<Line> added;
  std::size_t at = ini.lines.size();
  if (const auto header = FindSection(ini, section)) {
    at = *header + 1;
    const std::size_t end = SectionEnd(ini, *header);
    for (std::size_t i = *header + 1; i < end; ++i) {
      if (!Trim(ini.lines[i].text).empty()) at = i + 1;
    }
  } else {
    added.push_back({fmt::format("[{}]", Trim(section)), ending});
  }
  added.push_back({entry, ending});
  // The line before the insertion may be a last line that had no ending of its own.
  if (at > 0 && ini.lines[at - 1].ending.empty()) ini.lines[at - 1].ending = ending;
  ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }
  int get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReplaceFile(const fs::path& target, std::string_view content, const fs::perms* keepPerms) {
  fs::path tempName;
  FileDescriptor fd(CreateTempBeside(target, tempName));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), content);
  if (ok && keepPerms) {
    ok = ::fchmod(fd.get(), static_cast<mode_t>(*keepPerms & fs::perms::mask)) == 0;
  }
  ok = ok && ::fsync(fd.get()) == 0 && NameTempBeside(fd.get(), target, tempName);
  ok = fd.Close() && ok;
  ok = ok && ::rename(tempName.c_str(), target.c_str()) == 0;
  if (!ok) {
    if (!tempName.empty()) ::unlink(tempName.c_str());
    return false;
  }
  // Makes the rename itself durable; the file is already in place, so a failure here is moot.
  FileDescriptor folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

// The file a chain of symbolic links ends at, existing or not: replacing the link itself would cut
// it off from the file it stands for.
std::optional<fs::path> FollowLinks(fs::path file) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit, against loops
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
    const fs::path next = fs::read_symlink(file, ec);
    if (ec) return std::nullopt;
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const fs::path& file) {
  return ProfileSnapshot(file).GetInt(section, key, defaultValue);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize,
                                    const fs::path& file) {
  return ProfileSnapshot(file).GetString(section, key, defaultValue, bufferSize);
}

ProfileSnapshot::ProfileSnapshot(const fs::path& file) {
  FileContent content = ReadWholeFile(file);
  tooLarge_ = content.status == ReadStatus::TooLarge;
  if (content.status != ReadStatus::Ok) return;
  content_ = std::move(content.text);
  std::string_view rest(content_);
  if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) rest.remove_prefix(kUtf8Bom.size());
  // One pass over the lines, with the rules of Parse, SectionName and EntryOf.
  std::unordered_map<std::string, Place>* section = nullptr;
  while (!rest.empty()) {
    const auto newline = rest.find('\n');
    std::string_view line = rest.substr(0, newline);
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
    if (!line.empty() && line.back() == '\r' && newline != std::string_view::npos) line.remove_suffix(1);
    if (const auto name = SectionName(line)) {
      section = &index_[LowerCase(*name)];
    } else if (const auto entry = EntryOf(line); entry && section) {
      // An empty value need not point into the text at all.
      const std::size_t at =
          entry->value.empty() ? 0 : static_cast<std::size_t>(entry->value.data() - content_.data());
      section->try_emplace(LowerCase(entry->key), Place{at, entry->value.size()});
    }
  }
}

std::optional<std::string_view> ProfileSnapshot::Find(std::string_view section, std::string_view key) const {
  const auto s = index_.find(LowerCase(Trim(section)));
  if (s == index_.end()) return std::nullopt;
  const auto k = s->second.find(LowerCase(Trim(key)));
  if (k == s->second.end()) return std::nullopt;
  return std::string_view(content_).substr(k->second.at, k->second.size);
}

int ProfileSnapshot::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const auto value = Find(section, key);
  return value ? LeadingInt(StripQuotes(*value)) : defaultValue;
}

std::string ProfileSnapshot::GetString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::size_t bufferSize) const {
  if (bufferSize == 0) return {};
  const auto value = Find(section, key);
  std::string_view text;
  if (value) {
    text = StripQuotes(*value);
  } else {
    const auto last = defaultValue.find_last_not_of(kBlanks);
    text = defaultValue.substr(0, last == std::string_view::npos ? 0 : last + 1);
  }
  return std::string(text.substr(0, bufferSize - 1));
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const fs::path& file) {
  return WritePrivateProfileStrings({{std::string(section), std::string(key), std::string(value)}}, file);
}

bool WritePrivateProfileStrings(const std::vector<ProfileEntry>& entries, const fs::path& file) {
  const auto valid = std::count_if(entries.begin(), entries.end(), [](const ProfileEntry& e) {
    return ValidNames(e.section, e.key, e.value);
  });
  if (valid == 0) return false;
  const bool allValid = valid == static_cast<std::ptrdiff_t>(entries.size());
  const std::optional<fs::path> resolved = FollowLinks(file);
  if (!resolved) return false;
  const fs::path& target = *resolved;
  const FileContent content = ReadWholeFile(target);
  if (content.status == ReadStatus::Failed || content.status == ReadStatus::TooLarge) return false;

  std::error_code ec;
  std::optional<fs::perms> perms;
  if (content.status == ReadStatus::Ok) {
    // A read-only file is not to be changed, as on Windows, although the folder would allow
    // replacing it.
    if (::access(target.c_str(), W_OK) != 0) return false;
    perms = fs::status(target, ec).permissions();
    if (ec) return false;
  } else if (!target.parent_path().empty()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
  }

  IniText ini = Parse(content.text);
  for (const ProfileEntry& e : entries)
    if (ValidNames(e.section, e.key, e.value)) SetValue(ini, e.section, e.key, e.value);
  return ReplaceFile(target, Serialize(ini), perms ? &*perms : nullptr) && allValid;
}

}  // namespace sv
