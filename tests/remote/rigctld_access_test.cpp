// Who the network port serves: the address list, the secret's file (its own, readable by its
// owner alone) and the secret the port makes when it listens beyond this machine without one.

#include "remote/rigctld_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "scratch_dir.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Exercises the port's access rules in three layers: an address list parsed and asked about peers,
// a secret file read or made, and the preparation that joins both into one access value for a
// listen address. A failure comes back as an empty result plus text in the caller's error string,
// so the tests look at both. The file tests work in a scratch directory, where a helper writes
// files with chosen permissions and where the configuration file of the later tests also has its
// place.
TEST(AddressAllowList, EntriesAndWhatTheyServe) {
  struct Case {
    const char* list;
    const char* peer;
    bool allowed;
  };
  const Case cases[] = {
      {"", "203.0.113.9", true},  // no list: every address
      {"192.168.1.0/24", "192.168.1.77", true},
      {"192.168.1.0/24", "192.168.2.1", false},
      {"192.168.1.7", "192.168.1.7", true},
      {"192.168.1.7", "192.168.1.8", false},
      {"10.0.0.0/9", "10.127.255.255", true},
      {"10.0.0.0/9", "10.128.0.0", false},
      {"0.0.0.0/0", "8.8.8.8", true},
      {"127.0.0.1, ::1", "::1", true},
      {"127.0.0.1 ::1", "127.0.0.1", true},
      {"::1", "127.0.0.1", false},
      {"fd00::/8", "fd12:3456::1", true},
      {"fd00::/8", "fe80::1", false},
      {"192.168.1.0/24", "::ffff:192.168.1.5", true},  // an IPv4 client of an IPv6 socket
      {"::ffff:192.168.1.5", "192.168.1.5", true},
      {"192.168.1.0/24", "not an address", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto list = AddressAllowList::Parse(c.list, error);
    ASSERT_TRUE(list) << c.list << ": " << error;
    EXPECT_EQ(list->Allows(c.peer), c.allowed) << c.list << " / " << c.peer;
  }
  // 33 and 129 are the first prefix lengths past the 32 bits of IPv4 and the 128 of IPv6. One bad
  // entry fails the whole parse, and the message must quote it.
  for (const char* bad : {"192.168.1.0/33", "::1/129", "host.example", "10.0.0.0/", "10.0.0.0/x", "1.2.3"}) {
    std::string error;
    EXPECT_FALSE(AddressAllowList::Parse(bad, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
}

class SecretFileTest : public ::testing::Test {
 protected:
  // The mode is set after the content is written, because the stream creates the file with
  // whatever the umask leaves and a 0400 file could not be opened for writing by an ordinary user.
  fs::path Write(const std::string& name, const std::string& content, mode_t mode) {
    const fs::path file = dir.path() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the mode changes.
    std::ofstream(file) << content;
    ::chmod(file.c_str(), mode);
    return file;
  }
  testing::ScratchDir dir;
};

TEST_F(SecretFileTest, ReadsTheFirstLineOfAFileOnlyItsOwnerReads) {
  std::string error;
  // Blanks around the first line are trimmed and the second line is ignored. The next case has no
  // line end at all and a file its owner can't write, and both are accepted.
  EXPECT_EQ(ReadSecretFile(Write("a", "  Zq8-secret \nsecond line\n", 0600), error), "Zq8-secret") << error;
  EXPECT_EQ(ReadSecretFile(Write("b", "abc", 0400), error), "abc") << error;
  struct Refused {
    fs::path file;
    const char* why;
  };
  ::mkfifo((dir.path() / "fifo").c_str(), 0600);
  // Any access for group or others is enough to refuse: 0602 lets others write but not read. The
  // FIFO has no writer, so a plain blocking open for reading would hang the test; the reader has
  // to turn it down without waiting on it.
  const Refused refused[] = {
      {Write("c", "abc\n", 0644), "others"},
      {Write("d", "abc\n", 0660), "others"},
      {Write("e", "abc\n", 0602), "others"},
      {Write("f", " \n", 0600), "no secret"},
      {Write("g", std::string(5000, 'a'), 0600), "too large"},
      {dir.path() / "missing", "No such file"},
      {dir.path(), "not a regular file"},
      {dir.path() / "fifo", "not a regular file"},
  };
  for (const Refused& r : refused) {
    // Cleared so that the message of the previous case can't satisfy the checks of this one.
    error.clear();
    EXPECT_FALSE(ReadSecretFile(r.file, error)) << r.file;
    EXPECT_NE(error.find(r.why), std::string::npos) << error;
    EXPECT_NE(error.find(r.file.string()), std::string::npos) << error;
  }
}

TEST_F(SecretFileTest, MadeSecretIsRandomAndItsOwnersAlone) {
  std::string error;
  // The directory "new" does not exist yet, so making the secret has to create it too.
  const fs::path first = dir.path() / "new" / "rigctld.secret";
  ASSERT_TRUE(MakeSecretFile(first, error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto secret = ReadSecretFile(first, error);
  ASSERT_TRUE(secret) << error;
  // 32 characters out of 62 letters and digits, if evenly drawn, give about 190 bits (32 × 5.95).
  EXPECT_EQ(secret->size(), 32u);
  EXPECT_EQ(secret->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  const fs::path second = dir.path() / "second";
  ASSERT_TRUE(MakeSecretFile(second, error)) << error;
  EXPECT_NE(ReadSecretFile(second, error), secret);
  // Making fails on an existing path, and the read that follows shows that the old secret is still
  // in place, so clients already using it keep working.
  EXPECT_FALSE(MakeSecretFile(first, error)) << "an existing file is never replaced";
  EXPECT_EQ(ReadSecretFile(first, error), secret);
}

TEST_F(SecretFileTest, PortBeyondThisMachineAlwaysHasASecret) {
  const fs::path ini = dir.path() / "SORVANTA.INI";
  struct Case {
    const char* host;
    bool secret;
  };
  for (const Case c : {Case{"127.0.0.1", false}, Case{"::1", false}, Case{"0.0.0.0", true}, Case{"::", true},
                       Case{"192.168.1.5", true}}) {
    std::string error;
    const auto access = PrepareRigctldAccess({}, ListenAddress{c.host, 4532}, ini, error);
    ASSERT_TRUE(access) << c.host << ": " << error;
    EXPECT_EQ(!access->secret.empty(), c.secret) << c.host;
    if (!c.secret) {
      EXPECT_EQ(access->note, "") << c.host;
      continue;
    }
    // The note says where the secret is, and never what it is.
    EXPECT_EQ(ReadSecretFile(DefaultSecretFile(ini), error), access->secret);
    EXPECT_NE(access->note.find(DefaultSecretFile(ini).string()), std::string::npos) << access->note;
    EXPECT_EQ(access->note.find(access->secret), std::string::npos);
  }
  // The file made once is used from then on.
  std::string error;
  const auto again = PrepareRigctldAccess({}, ListenAddress{"0.0.0.0", 4532}, ini, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(ReadSecretFile(DefaultSecretFile(ini), error), again->secret);
  // A named file is used on loopback too; one others can read stops the port.
  RigctldAccessSettings named{Write("mine", "abc\n", 0600), "127.0.0.1"};
  auto access = PrepareRigctldAccess(named, ListenAddress{}, ini, error);
  ASSERT_TRUE(access) << error;
  EXPECT_EQ(access->secret, "abc");
  // The list holds a single address, so even another loopback address is turned away.
  EXPECT_TRUE(access->allow.Allows("127.0.0.1"));
  EXPECT_FALSE(access->allow.Allows("127.0.0.2"));
  // A named file that is refused fails the whole preparation; no other secret is made in its
  // place.
  named.secretFile = Write("open", "abc\n", 0644);
  EXPECT_FALSE(PrepareRigctldAccess(named, ListenAddress{}, ini, error));
  EXPECT_NE(error.find("others"), std::string::npos) << error;
  // The file name is emptied as well, which leaves the address list as the cause of this failure.
  named = {{}, "not-an-address"};
  EXPECT_FALSE(PrepareRigctldAccess(named, ListenAddress{}, ini, error));
}

TEST_F(SecretFileTest, SettingsComeFromTheGlobalsSection) {
  const fs::path ini = dir.path() / "SORVANTA.INI";
  // The list is handed on as plain text, comma and blank included; reading the settings does not
  // parse it.
  std::ofstream(ini) << "[GLOBALS]\nRIGCTLD=0.0.0.0:4532\nRIGCTLD_SECRET=port.secret\nRIGCTLD_ALLOW=192.168.1.0/24, ::1\n";
  const RigctldAccessSettings settings = ReadRigctldAccess(ini);
  EXPECT_EQ(settings.secretFile, dir.path() / "port.secret") << "relative: beside the configuration";
  EXPECT_EQ(settings.allow, "192.168.1.0/24, ::1");
  // Opening the stream again truncates the file, so the second read sees just this absolute path,
  // which is kept as written.
  std::ofstream(ini) << "[GLOBALS]\nRIGCTLD_SECRET=/etc/sorvanta/rig.secret\n";
  EXPECT_EQ(ReadRigctldAccess(ini).secretFile, fs::path("/etc/sorvanta/rig.secret"));
  // A configuration file that does not exist yields empty settings rather than an error.
  EXPECT_TRUE(ReadRigctldAccess(dir.path() / "none.ini").secretFile.empty());
}

}  // namespace
}  // namespace sv
