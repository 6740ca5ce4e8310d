#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <unordered_map>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/file_kind.h"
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

// Calls `visit(text, ending)` for each line of `content` (a byte-order mark already taken off),
// `text` without its line ending, `ending` "\n", "\r\n", or "" for a last line without one.
template <typename Visit>
void ForEachLine(std::string_view content, Visit&& visit) {
  while (!content.empty()) {
    const auto newline = content.find('\n');
    std::string_view text = content.substr(0, newline);
    std::string_view ending;
    if (newline == std::string_view::npos) {
      content = {};
    } else {
      ending = content.substr(newline, 1);
      content.remove_prefix(newline + 1);
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        ending = std::string_view(text.data() + text.size(), 2);
      }
    }
    visit(text, ending);
  }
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
  // The rename would put a regular file in the place of a device or a FIFO.
  const FileKind kind = KindOf(target);
  if (kind != FileKind::Missing && kind != FileKind::Regular) return false;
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
  if (rest.starts_with(kUtf8Bom)) rest.remove_prefix(kUtf8Bom.size());
  std::unordered_map<std::string, Place>* section = nullptr;
  ForEachLine(rest, [&](std::string_view line, std::string_view) {
    if (const auto name = SectionName(line)) {
      section = &index_[LowerCase(*name)];
    } else if (const auto entry = EntryOf(line); entry && section) {
      // An empty value need not point into the text at all.
      const std::size_t at =
          entry->value.empty() ? 0 : static_cast<std::size_t>(entry->value.data() - content_.data());
      section->try_emplace(LowerCase(entry->key), Place{at, entry->value.size()});
    }
  });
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

namespace {

// A key an entry sets: where it stands, once found or added, and what its line says before the value.
struct KeyPlace {
  std::optional<std::size_t> line;  // the line of the file it was found on
  std::string* added = nullptr;     // or the line added for it
  std::string prefix;               // indent, the key as spelt there, and '='
};

// A section an entry names. New keys go after the last line that is not blank of the first
// section of that name.
struct SectionPlace {
  std::optional<std::size_t> header;
  std::size_t lastLine = 0;
  std::optional<std::size_t> added;  // which of the sections added at the end, when none is in the file
  std::unordered_map<std::string, KeyPlace> keys;
};

}  // namespace

ProfileRewrite RewriteProfile(std::string_view content, const std::vector<ProfileEntry>& entries) {
  ProfileRewrite result;
  std::string_view bom;
  if (content.starts_with(kUtf8Bom)) {
    bom = content.substr(0, kUtf8Bom.size());
    content.remove_prefix(kUtf8Bom.size());
  }

  // Only the sections and keys the entries name are looked for, in one pass over the file.
  std::unordered_map<std::string, SectionPlace> sections;
  for (const ProfileEntry& e : entries)
    if (ValidNames(e.section, e.key, e.value)) sections[LowerCase(Trim(e.section))].keys[LowerCase(Trim(e.key))];
  std::size_t lineCount = 0;
  std::string_view firstEnding;
  SectionPlace* current = nullptr;  // the section of the line, when an entry names it
  bool firstOfItsName = false;
  ForEachLine(content, [&](std::string_view text, std::string_view ending) {
    ++result.linesVisited;
    const std::size_t index = lineCount++;
    if (index == 0) firstEnding = ending;
    if (const auto name = SectionName(text)) {
      const auto it = sections.find(LowerCase(*name));
      current = it == sections.end() ? nullptr : &it->second;
      firstOfItsName = current != nullptr && !current->header;
      if (firstOfItsName) current->header = current->lastLine = index;
      return;
    }
    if (current == nullptr) return;
    if (firstOfItsName && !Trim(text).empty()) current->lastLine = index;
    if (const auto entry = EntryOf(text)) {
      // The first match counts, in whichever section of the name it stands.
      const auto key = current->keys.find(LowerCase(entry->key));
      if (key != current->keys.end() && !key->second.line) {
        key->second.line = index;
        key->second.prefix = fmt::format("{}{}=", text.substr(0, text.find_first_not_of(kBlanks)), entry->key);
      }
    }
  });

  // New lines take the ending of the file's first line.
  const std::string newEnding = firstEnding.empty() ? "\n" : std::string(firstEnding);
  std::deque<std::string> addedLines;  // stay in place while more are added
  std::unordered_map<std::size_t, std::string> replaced;
  std::unordered_map<std::size_t, std::vector<const std::string*>> addedAfter;
  std::vector<std::vector<const std::string*>> addedSections;
  for (const ProfileEntry& e : entries) {
    if (!ValidNames(e.section, e.key, e.value)) {
      result.allValid = false;
      continue;
    }
    SectionPlace& section = sections[LowerCase(Trim(e.section))];
    KeyPlace& key = section.keys[LowerCase(Trim(e.key))];
    if (key.line) {
      replaced[*key.line] = key.prefix + e.value;
      continue;
    }
    if (key.added != nullptr) {  // set twice: the line added the first time is changed
      *key.added = key.prefix + e.value;
      continue;
    }
    key.prefix = fmt::format("{}=", Trim(e.key));
    key.added = &addedLines.emplace_back(key.prefix + e.value);
    if (section.header) {
      addedAfter[section.lastLine].push_back(key.added);
    } else {
      if (!section.added) {
        section.added = addedSections.size();
        addedSections.push_back({&addedLines.emplace_back(fmt::format("[{}]", Trim(e.section)))});
      }
      addedSections[*section.added].push_back(key.added);
    }
  }

  std::string& out = result.text;
  out.reserve(bom.size() + content.size() + 64 * addedLines.size());
  out += bom;
  std::size_t index = 0;
  ForEachLine(content, [&](std::string_view text, std::string_view ending) {
    ++result.linesVisited;
    const auto replacement = replaced.find(index);
    out += replacement == replaced.end() ? text : std::string_view(replacement->second);
    const auto added = addedAfter.find(index);
    const bool last = ++index == lineCount;
    // Only the last line can lack an ending; it takes one when lines come after it.
    const bool followed = added != addedAfter.end() || (last && !addedSections.empty());
    out += ending.empty() && followed ? std::string_view(newEnding) : ending;
    if (added != addedAfter.end())
      for (const std::string* line : added->second) (out += *line) += newEnding;
  });
  for (const auto& section : addedSections)
    for (const std::string* line : section) (out += *line) += newEnding;
  return result;
}

bool WritePrivateProfileStrings(const std::vector<ProfileEntry>& entries, const fs::path& file) {
  const auto valid = std::count_if(entries.begin(), entries.end(), [](const ProfileEntry& e) {
    return ValidNames(e.section, e.key, e.value);
  });
  if (valid == 0) return false;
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

  const ProfileRewrite rewrite = RewriteProfile(content.text, entries);
  return ReplaceFile(target, rewrite.text, perms ? &*perms : nullptr) && rewrite.allValid;
}

}  // namespace sv
