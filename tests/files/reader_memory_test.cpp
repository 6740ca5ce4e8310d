// A frequency file is read one line at a time: the reader holds a block and the line being read,
// never the whole file nor a list of its lines, so a file of millions of tiny lines costs no more
// than a short one.

#include <atomic>
#include <cstdlib>
#include <new>

#include "files/frequency_reader.h"
#include "files_fixture.h"

// The operators below replace every plain, array and nothrow form (a sanitizer's own would
// otherwise free what ours allocated), malloc and free on both sides; the compiler
// sees only the inlined free and takes it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// The largest single allocation while the count is on, across the whole test program.
std::atomic<bool> counting{false};
std::atomic<std::size_t> largest{0};

}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace sv::testing {
namespace {

TEST_F(FilesTest, ReadingHoldsALineAtATimeNotTheFile) {
  constexpr std::size_t kFileBytes = 8u << 20;
  std::string comments;
  while (comments.size() < kFileBytes) comments += "* a comment line\r\n";
  struct Case {
    const char* what;
    std::string text;
    int channel;  // read before the file ends
  };
  const Case cases[] = {
      {"comment lines", comments + "7 146.52 FM 0 0 VALID \r\n", 7},
      {"CR bytes after a channel", "8 146.52 FM 0 0 VALID \r\n" + std::string(kFileBytes, '\r'), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = Write("big.frq", c.text);
    largest = 0;
    counting = true;
    ReadFrequencyFile(ctx, path.string());
    counting = false;
    EXPECT_EQ(Ch(c.channel).Freq, 14652000);
    EXPECT_LT(largest.load(), std::size_t{1} << 20) << "bytes in one allocation";
  }
}

TEST_F(FilesTest, AFileThatCannotBeOpenedSaysWhyInTheLog) {
  const std::string missing = (dir / "none.frq").string();
  ReadFrequencyFile(ctx, missing);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "Could Not Open " + missing);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "Could Not Open " + missing + ": missing");
}

}  // namespace
}  // namespace sv::testing
