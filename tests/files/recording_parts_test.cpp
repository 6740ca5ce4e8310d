// The plain parts of recording: the pre-roll ring, the names of the files, the one check a name
// from the hit log goes through, the sound files (whole, and cut back when the disk fills), and
// the folder's tidying and limits.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "files/recording/audio_ring.h"
#include "files/recording/recording_folder.h"
#include "files/recording/recording_names.h"
#include "files/recording/sound_file.h"
#include "scratch_dir.h"
#include "sound_samples.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::vector<std::int16_t> Counting(std::int16_t from, std::size_t n) {
  std::vector<std::int16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(from + static_cast<int>(i));
  return v;
}

TEST(AudioRing, KeepsTheNewestSamplesByTheirStreamPlace) {
  AudioRing ring(5);
  ring.Push(Counting(0, 3));
  EXPECT_EQ(ring.Oldest(), 0);
  EXPECT_EQ(ring.End(), 3);
  ring.Push(Counting(3, 4));  // wraps: 0 and 1 are gone
  EXPECT_EQ(ring.Oldest(), 2);
  std::vector<std::int16_t> out;
  ring.CopyFrom(0, out);  // from before the oldest: raised to it
  EXPECT_EQ(out, Counting(2, 5));
  out.clear();
  ring.CopyFrom(5, out);
  EXPECT_EQ(out, Counting(5, 2));
  out.clear();
  ring.Push(Counting(7, 12));  // more than it holds at once
  EXPECT_EQ(ring.End(), 19);
  ring.CopyFrom(0, out);
  EXPECT_EQ(out, Counting(14, 5));
  EXPECT_EQ(ring.Capacity(), 5u);  // never grows
  ring.Restart(100);
  out.clear();
  ring.CopyFrom(0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ring.End(), 100);
}

TEST(RecordingName, DayFolderTimeChannelAndFrequencyWithoutColons) {
  const DateTime start = DateTime{local_days{year{2027} / 1 / 3}} + hours{14} + minutes{30} + seconds{0} + 700ms;
  struct NameCase {
    int offset;
    int channel;
    std::int64_t hz;
    RecordingFormat format;
    int part;
    const char* expected;
  };
  for (const NameCase& c : {
           NameCase{60, 12, 146'520'000, RecordingFormat::Opus, 1, "2027-01-03/20270103T143000+0100_ch012_146.52000.opus"},
           {-330, 0, 10, RecordingFormat::Flac, 1, "2027-01-03/20270103T143000-0530_ch000_0.00001.flac"},
           {0, 999, 1'300'000'005, RecordingFormat::Wav, 2, "2027-01-03/20270103T143000+0000_ch999_1300.00001_2.wav"},
       }) {
    const std::string name = RecordingName(start, c.offset, c.channel, c.hz, c.format, c.part);
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(name.find(':'), std::string::npos);
    // Every name the recorder makes passes the check readers use.
    EXPECT_TRUE(RecordingPath("/rec", name)) << name;
  }
}

TEST(RecordingPath, NoNameFromTheLogReachesOutsideTheFolder) {
  ScratchDir dir("sv-recpath");
  const fs::path folder = dir / "recordings";
  fs::create_directories(folder / "2027-01-03");
  std::ofstream(dir / "secret") << "x";
  // A link inside the folder that leads out of it.
  fs::create_directory_symlink(dir.path(), folder / "2027-01-04");
  for (const char* name : {"../../etc/passwd", "/etc/passwd", "2027-01-03/../../secret", "2027-01-03/../x.opus",
                           "..", ".", "", "2027-01-03//a.opus", "2027-01-03/./a.opus", "2027-01-03\\..\\..\\secret",
                           "2027-01-03/.a.opus.12.part", "C:/a.opus", "2027-01-04/secret", "a/"})
    EXPECT_FALSE(RecordingPath(folder, name)) << name;
  const auto path = RecordingPath(folder, "2027-01-03/20270103T143000+0100_ch012_146.52000.opus");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, folder / "2027-01-03/20270103T143000+0100_ch012_146.52000.opus");
  EXPECT_FALSE(RecordingPath("", "a.opus"));
}

TEST(RecordingTemp, NamesCarryTheWriterAndAreKnownAgain) {
  const fs::path temp = RecordingTempPath("/r/2027-01-03/x_ch001_1.00000.opus", 4321);
  EXPECT_EQ(temp, "/r/2027-01-03/.x_ch001_1.00000.opus.4321.part");
  EXPECT_EQ(RecordingTempWriter(temp.filename().string()), 4321);
  for (const char* name : {"x.opus", ".x.opus.part", ".x.opus.0.part", ".x.opus.12a.part", "x.opus.12.part"})
    EXPECT_FALSE(RecordingTempWriter(name)) << name;
}

TEST(SoundFile, EachFormatHoldsWhatWasWrittenUnderItsFinalNameOnly) {
  ScratchDir dir("sv-soundfile");
  const auto tone = Tone(1000, 0.5, kTestRate);  // one second
  for (RecordingFormat format : {RecordingFormat::Opus, RecordingFormat::Flac, RecordingFormat::Wav}) {
    SCOPED_TRACE(RecordingFormatName(format));
    const fs::path final = dir / (std::string("a.") + RecordingFormatName(format));
    const fs::path temp = RecordingTempPath(final, ::getpid());
    std::string error;
    auto file = SoundFile::Create(temp, format, error);
    ASSERT_TRUE(file) << error;
    for (std::size_t at = 0; at < tone.size(); at += 960)
      ASSERT_TRUE(file->Write(std::span(tone).subspan(at, 960)));
    EXPECT_FALSE(fs::exists(final));
    EXPECT_EQ(file->Finish(final), "");
    EXPECT_FALSE(fs::exists(temp));
    const SoundRead read = ReadSound(final);
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(read.rate, kTestRate);
    EXPECT_EQ(read.channels, 1);
    ASSERT_NEAR(double(read.samples.size()), double(tone.size()), 960);
    if (format != RecordingFormat::Opus) {
      EXPECT_EQ(read.samples, tone);  // lossless
    } else {
      EXPECT_NEAR(Pitch(read.samples, 4800, 38400), 1000, 5);
      EXPECT_NEAR(Rms(read.samples, 4800, 38400), 0.5 / std::sqrt(2.0), 0.03);
    }
  }
}

// The disk fills in the middle of a file (a file-size limit stands in for it): the file keeps
// what was written whole, ends properly and plays.
TEST(SoundFile, AFullDiskCutsTheFileBackToWhatWasWrittenWhole) {
  ScratchDir dir("sv-soundfull");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  const auto tone = Tone(700, 0.4, kTestRate * 4);
  for (RecordingFormat format : {RecordingFormat::Opus, RecordingFormat::Flac, RecordingFormat::Wav}) {
    SCOPED_TRACE(RecordingFormatName(format));
    const fs::path final = dir / (std::string("full.") + RecordingFormatName(format));
    std::string error;
    auto file = SoundFile::Create(RecordingTempPath(final, ::getpid()), format, error);
    ASSERT_TRUE(file) << error;
    rlimit limit = old;
    limit.rlim_cur = 40'000;  // about a second of WAV, several of Opus
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    bool failed = false;
    for (std::size_t at = 0; at < tone.size(); at += 4800) failed |= !file->Write(std::span(tone).subspan(at, 4800));
    const std::int64_t whole = file->Frames();
    const std::string why = file->Finish(final);
    ::setrlimit(RLIMIT_FSIZE, &old);
    if (format == RecordingFormat::Opus && !failed) {
      // Four seconds of Opus may fit: then it is simply whole.
      EXPECT_EQ(why, "");
      continue;
    }
    EXPECT_TRUE(failed);
    EXPECT_NE(why, "");
    EXPECT_GT(whole, 0);
    EXPECT_LE(fs::file_size(final), 40'000u);
    const SoundRead read = ReadSound(final);
    ASSERT_TRUE(read.opened);
    EXPECT_GT(read.samples.size(), 0u);
    EXPECT_LE(static_cast<std::int64_t>(read.samples.size()), whole + 960);
    if (format == RecordingFormat::Wav) {
      EXPECT_EQ(static_cast<std::int64_t>(read.samples.size()), whole);
      // The header tells the sizes of what stays, for players less forgiving than libsndfile.
      std::ifstream in(final, std::ios::binary);
      unsigned char head[44];
      in.read(reinterpret_cast<char*>(head), sizeof head);
      auto at = [&](int i) { return head[i] | (head[i + 1] << 8) | (head[i + 2] << 16) | (head[i + 3] << 24); };
      EXPECT_EQ(at(4), static_cast<int>(fs::file_size(final)) - 8);
      EXPECT_EQ(at(40), static_cast<int>(fs::file_size(final)) - 44);
    }
    EXPECT_NEAR(Pitch(read.samples, 0, std::min<std::size_t>(read.samples.size(), 9600)), 700, 10);
  }
}

// Full before the first sample: no file at all, rather than one that does not open.
TEST(SoundFile, NothingWrittenWholeLeavesNoFile) {
  ScratchDir dir("sv-soundnothing");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  for (RecordingFormat format : {RecordingFormat::Opus, RecordingFormat::Flac, RecordingFormat::Wav}) {
    SCOPED_TRACE(RecordingFormatName(format));
    const fs::path final = dir / (std::string("none.") + RecordingFormatName(format));
    const fs::path temp = RecordingTempPath(final, ::getpid());
    rlimit limit = old;
    limit.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string error;
    auto file = SoundFile::Create(temp, format, error);
    std::string finished;
    if (file) {
      file->Write(Tone(500, 0.3, kTestRate));
      finished = file->Finish(final);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(error + finished, "");
    EXPECT_FALSE(fs::exists(final));
    EXPECT_FALSE(fs::exists(temp));
  }
}

TEST(SoundFile, AFolderThatCannotTakeFilesIsSaid) {
  ScratchDir dir("sv-soundnone");
  std::ofstream(dir / "file") << "x";
  std::string error;
  EXPECT_FALSE(SoundFile::Create(dir / "file" / "a.wav", RecordingFormat::Wav, error));
  EXPECT_NE(error, "");
}

void WriteBytes(const fs::path& file, std::size_t n) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << std::string(n, 'x');
}

TEST(RecordingFolder, LimitsRemoveTheOldestFirstAndEmptyDays) {
  ScratchDir dir("sv-retain");
  const fs::path folder = dir.path();
  const auto now = fs::file_time_type::clock::now();
  struct FileCase {
    const char* name;
    int ageDays;
    std::size_t bytes;
  };
  const FileCase files[] = {
      {"2026-11-01/a.opus", 40, 100}, {"2026-12-01/b.opus", 10, 300}, {"2026-12-02/c.flac", 9, 300},
      {"2026-12-03/d.wav", 8, 300},  {"2026-12-03/e.opus", 1, 300},
  };
  for (const FileCase& f : files) {
    WriteBytes(folder / f.name, f.bytes);
    fs::last_write_time(folder / f.name, now - hours{24} * f.ageDays);
  }
  WriteBytes(folder / "2026-12-03/notes.txt", 5000);  // not a recording: neither counted nor removed
  const RetentionResult result = ApplyRetention(folder, {30, 700}, now);
  EXPECT_EQ(result.removed, 3);  // a for its age, b and c for the bytes
  EXPECT_EQ(result.bytesLeft, 600u);
  EXPECT_FALSE(fs::exists(folder / "2026-11-01"));
  EXPECT_FALSE(fs::exists(folder / "2026-12-01"));
  EXPECT_TRUE(fs::exists(folder / "2026-12-03/d.wav"));
  EXPECT_TRUE(fs::exists(folder / "2026-12-03/e.opus"));
  EXPECT_TRUE(fs::exists(folder / "2026-12-03/notes.txt"));
}

TEST(RecordingFolder, TemporariesOfEndedWritersAreRemoved) {
  ScratchDir dir("sv-tidy");
  const fs::path day = dir / "2027-01-03";
  // A process that has ended: a child that exited at once.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  int status = 0;
  ::waitpid(ended, &status, 0);
  const fs::path mine = RecordingTempPath(day / "x.opus", ::getpid());
  const fs::path left = RecordingTempPath(day / "y.opus", ended);
  WriteBytes(mine, 10);
  WriteBytes(left, 10);
  WriteBytes(day / "z.opus", 10);
  EXPECT_EQ(RemoveLeftTemps(dir.path(), minutes{10}), 1);
  EXPECT_TRUE(fs::exists(mine));  // still being written
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(day / "z.opus"));
  // One nobody has written to for longer than any file lasts is left over too.
  fs::last_write_time(mine, fs::file_time_type::clock::now() - hours{2});
  EXPECT_EQ(RemoveLeftTemps(dir.path(), minutes{10}), 1);
}

}  // namespace
}  // namespace sv::testing
