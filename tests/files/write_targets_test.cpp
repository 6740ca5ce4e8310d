// Every file the program writes goes only where a regular file is, or where nothing is: a FIFO,
// a directory, a link to a device or a link to nothing in its place is left exactly as it was,
// and the log says what stood there.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/chirp_csv.h"
#include "files/frequency_files.h"
#include "files_fixture.h"
#include "platform/append_line.h"
#include "platform/file_kind.h"
#include "platform/profile.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

// What a name is, taken without following it, and what it leads to: a replacement by rename
// changes the first, a write through it changes the second's size or kind.
struct NameState {
  bool exists = false;
  mode_t type = 0;
  ino_t inode = 0;
  std::string linkTo;
  std::optional<mode_t> endType;
  ino_t endInode = 0;
  dev_t endDevice = 0;
  off_t endSize = 0;
  bool operator==(const NameState&) const = default;
};

NameState StateOf(const fs::path& path) {
  NameState s;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.type = st.st_mode & S_IFMT;
  s.inode = st.st_ino;
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) s.linkTo = fs::read_symlink(path, ec).string();
  struct stat end {};
  if (::stat(path.c_str(), &end) == 0) {
    s.endType = end.st_mode & S_IFMT;
    s.endInode = end.st_ino;
    s.endDevice = end.st_rdev;
    s.endSize = S_ISREG(end.st_mode) ? end.st_size : 0;
  }
  return s;
}

class WriteTargetsTest : public FilesTest {
 protected:
  struct Target {
    std::string name;
    fs::path path;
    std::string what;  // as the refusal names it
  };
  // Made fresh for each writer, so one writer's fault cannot hide behind another's.
  std::vector<Target> MakeTargets(const std::string& tag) {
    std::vector<Target> targets;
    const fs::path fifo = dir / (tag + ".fifo");
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    targets.push_back({"FIFO", fifo, "a FIFO"});
    const fs::path folder = dir / (tag + ".folder");
    fs::create_directory(folder);
    targets.push_back({"directory", folder, "a directory"});
    const fs::path dangling = dir / (tag + ".dangling");
    fs::create_symlink(dir / (tag + ".nowhere"), dangling);
    targets.push_back({"dangling link", dangling, "a dangling link"});
    // With root's rights a faulty save could replace the machine's /dev/null: root gets a null
    // device of its own in the scratch folder instead, where the kernel allows one.
    const fs::path device = dir / (tag + ".device");
    if (::geteuid() == 0) {
      if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const fs::path toDevice = dir / (tag + ".null");
        fs::create_symlink(device, toDevice);
        targets.push_back({"link to a null device", toDevice, "a device"});
      }
    } else if (fs::exists("/dev/null")) {
      const fs::path toNull = dir / (tag + ".null");
      fs::create_symlink("/dev/null", toNull);
      targets.push_back({"link to /dev/null", toNull, "a device"});
    }
    return targets;
  }
  bool Logged(const std::string& line) const {
    const auto lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(WriteTargetsTest, WhatIsThereInsteadOfARegularFileIsNamed) {
  EXPECT_EQ(KindOf(dir / "none"), FileKind::Missing);
  EXPECT_EQ(WriteTargetProblem(dir / "none"), "");
  EXPECT_EQ(WriteTargetProblem(Write("plain.frq", "x")), "");
  for (const Target& t : MakeTargets("kinds")) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(WriteTargetProblem(t.path), "it is " + t.what + ", not a regular file");
  }
}

TEST_F(WriteTargetsTest, SavesAndExportsLeaveTheNameAsItWasAndSayWhy) {
  Ch(3) = Chan(14652000, 1, 0, 0, 0, "V", "Calling");
  struct Writer {
    const char* name;
    std::function<bool(const fs::path&)> write;
    std::string logPrefix;  // of the line that names the refusal; empty: the writer has no log
  };
  const std::vector<Writer> writers = {
      {"frequency file", [this](const fs::path& p) { return SaveFrequencyFile(app, p); }, "Frequency file "},
      {"CSV export", [this](const fs::path& p) { return ExportChirpCsvFile(app, p); }, "CSV file "},
      {"hit log", [](const fs::path& p) { return AppendLine(p, "header\n", "line\n").empty(); }, ""},
  };
  for (const Writer& w : writers) {
    for (const Target& t : MakeTargets(w.name)) {
      SCOPED_TRACE(std::string(w.name) + " onto " + t.name);
      const NameState before = StateOf(t.path);
      EXPECT_FALSE(w.write(t.path));
      EXPECT_EQ(StateOf(t.path), before);
      if (!w.logPrefix.empty()) {
        EXPECT_TRUE(Logged(w.logPrefix + t.path.string() + " not written: it is " + t.what + ", not a regular file"));
      }
    }
  }
  // Nothing was made where the dangling links point, nor beside the targets.
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    EXPECT_TRUE(file.ends_with(".fifo") || file.ends_with(".folder") || file.ends_with(".dangling") ||
                file.ends_with(".null") || file.ends_with(".device"))
        << file;
  }
}

TEST_F(WriteTargetsTest, TheConfigurationIsNotWrittenIntoAFifoADeviceOrAFolder) {
  for (const Target& t : MakeTargets("config")) {
    if (t.name == "dangling link") continue;  // a link to a file yet to be made: it is made there
    SCOPED_TRACE(t.name);
    const NameState before = StateOf(t.path);
    EXPECT_FALSE(WritePrivateProfileString("Globals", "SPEED", "3", t.path));
    EXPECT_EQ(StateOf(t.path), before);
  }
}

TEST_F(WriteTargetsTest, ARegularFileBehindALinkIsStillWrittenThroughIt) {
  const fs::path real = Write("real.csv", "old");
  fs::create_symlink(real, dir / "alias.csv");
  EXPECT_TRUE(ExportChirpCsvFile(app, dir / "alias.csv"));
  EXPECT_TRUE(fs::is_symlink(dir / "alias.csv"));
  EXPECT_EQ(Read(real), BuildChirpCsv(app).text);
}

}  // namespace
}  // namespace sv::testing
