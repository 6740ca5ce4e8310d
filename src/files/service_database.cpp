#include "files/service_database.h"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "files/line_fields.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace sv {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSlotSize = 32;
constexpr int kMaxSlots = 127;
// How many records a load reads between two looks at pending events. The look never waits for
// more: a load is work to do at once, and an idle wait per look would set its pace.
constexpr std::int32_t kRecordsPerYield = 512;

// The largest database read, on disk, and the most records kept: a header may announce any
// count, and a file of one-byte records would otherwise fill memory with empty entries.
constexpr std::int64_t kMaxDatabaseBytes = std::int64_t{256} << 20;
constexpr std::int64_t kMaxDatabaseRecords = 2'000'000;
// Records are read in blocks of about this many bytes.
constexpr std::int64_t kReadBlockBytes = std::int64_t{1} << 20;

const std::string kWrongFormat = "Wrong format for Database file ";
const std::string kShortRead = "Database file Could not read all records!";

template <typename T>
T Little(const unsigned char* p) {
  std::uint32_t v = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | p[i];
  return static_cast<T>(v);
}

struct FieldPlace {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

struct Layout {
  std::int32_t recordCount = 0;
  std::int16_t headerLength = 0;
  std::int16_t recordLength = 0;
  FieldPlace freq, desc;
};

// The header and field descriptors; nullopt when the file is not one this program can use.
std::optional<Layout> ReadLayout(const RegularFile& in) {
  std::array<unsigned char, kHeaderSize> header{};
  if (in.ReadAt(0, header.data(), header.size()) != static_cast<std::int64_t>(header.size())) return std::nullopt;
  if (header[0] >= 10) return std::nullopt;
  Layout layout;
  layout.recordCount = Little<std::int32_t>(&header[4]);
  layout.headerLength = Little<std::int16_t>(&header[8]);
  layout.recordLength = Little<std::int16_t>(&header[10]);

  std::int64_t running = 1;
  for (int slot = 0; slot < kMaxSlots; ++slot) {
    std::array<unsigned char, kSlotSize> field{};
    const std::int64_t at = static_cast<std::int64_t>(kHeaderSize + slot * kSlotSize);
    if (in.ReadAt(at, field.data(), field.size()) != static_cast<std::int64_t>(field.size())) break;
    if (field[0] == 13) break;
    const std::string_view name(reinterpret_cast<const char*>(field.data()), 11);
    const std::int64_t length = field[16];
    if (name.starts_with("FREQUENCY")) layout.freq = {running, length};
    if (name.starts_with("DESCRIPT")) layout.desc = {running, length};
    running += length;
  }
  if (layout.freq.length == 0 || layout.desc.length == 0) return std::nullopt;
  // A damaged header cannot be trusted to say where the records are.
  if (layout.recordCount < 0 || layout.headerLength < 0 || layout.recordLength < 0) return std::nullopt;
  if (layout.recordCount > 0 && layout.recordLength == 0) return std::nullopt;
  return layout;
}

// How many records the file holds in full, both fields of each inside the file.
std::int64_t RecordsHeld(const Layout& layout, std::int64_t fileSize) {
  if (layout.recordCount == 0) return 0;
  const std::int64_t needed = std::max(layout.freq.offset + layout.freq.length, layout.desc.offset + layout.desc.length);
  const std::int64_t room = fileSize - layout.headerLength - needed;
  if (room < 0) return 0;
  return std::min<std::int64_t>(layout.recordCount, room / layout.recordLength + 1);
}

}  // namespace

std::string ServiceDb::LoadServiceDatabase(const std::string& fileName) {
  if (TrimTrailingBlanks(fileName).empty()) return fileName;
  EventHost& host = app_.host;
  host.SetWaitCursor(true);
  const std::string path(TrimBlanks(fileName));

  // A load that fails keeps the name of the database loaded before, so that the configuration
  // does not carry a file that fails again at every start.
  auto fail = [&](const std::string& text) {
    host.SetWaitCursor(false);
    host.MessageBox({text, "DB Read", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});
    return app_.DbFileName;
  };

  std::filesystem::path file = ResolveFileName(path);
  std::string shown = path;
  std::error_code ec;
  if (!shippedDatabase.empty() && ToUpperAscii(path) == ToUpperAscii(kDefaultDbFileName) &&
      !std::filesystem::exists(file, ec)) {
    file = shippedDatabase;
    shown = shippedDatabase.string();
  }
  const std::string openFailed = "Open of Database file \n" + shown + " Failed!";
  auto failOpen = [&](const std::string& why) {
    app_.LogMessage(fmt::format("Open of Database file {} failed: {}", shown, why));
    return fail(openFailed);
  };
  // A directory, a FIFO or a device is no database: the open fails before it can block.
  RegularFile in;
  if (const FileReadStatus status = in.Open(file); status != FileReadStatus::Ok) return failOpen(FileStatusReason(status));
  const std::int64_t fileSize = in.Size();
  if (fileSize > kMaxDatabaseBytes)
    return failOpen(fmt::format("larger than {} MiB", kMaxDatabaseBytes >> 20));
  app_.LogMessage("Loading new DBF file " + shown);

  const std::optional<Layout> layout = ReadLayout(in);
  if (!layout) return fail(kWrongFormat);
  const std::int64_t held = RecordsHeld(*layout, fileSize);
  if (held > kMaxDatabaseRecords) return failOpen(fmt::format("more than {} records", kMaxDatabaseRecords));

  DbFreqs.assign(static_cast<std::size_t>(held), 0);
  DbDescriptions.assign(static_cast<std::size_t>(held), std::string{});
  DbRecordCount = 0;
  firstRecord_.clear();

  // The bytes of a record up to the end of the later of the two fields.
  const std::int64_t needed = std::max(layout->freq.offset + layout->freq.length, layout->desc.offset + layout->desc.length);
  const std::int64_t perBlock = std::max<std::int64_t>(1, kReadBlockBytes / std::max<std::int64_t>(1, layout->recordLength));
  std::string block;
  bool readAll = held == layout->recordCount;
  bool more = true;
  for (std::int64_t i = 0; i < held && more;) {
    const std::int64_t count = std::min(perBlock, held - i);
    const std::int64_t at = layout->headerLength + i * layout->recordLength;
    const std::int64_t want = (count - 1) * layout->recordLength + needed;
    block.resize(static_cast<std::size_t>(want));
    const std::int64_t got = in.ReadAt(at, block.data(), block.size());
    if (got != want) readAll = more = false;
    for (std::int64_t r = 0; r < count; ++r, ++i) {
      const std::int64_t begin = r * layout->recordLength;
      if (begin + needed > got) break;
      const std::string_view record(block.data() + begin, static_cast<std::size_t>(needed));
      const std::size_t index = static_cast<std::size_t>(i);
      DbFreqs[index] = MhzTextToFreq(
          record.substr(static_cast<std::size_t>(layout->freq.offset), static_cast<std::size_t>(layout->freq.length)));
      DbDescriptions[index] = std::string(TrimBlanks(record.substr(static_cast<std::size_t>(layout->desc.offset),
                                                                    static_cast<std::size_t>(layout->desc.length))));
      firstRecord_.try_emplace(DbFreqs[index], static_cast<std::int32_t>(i));
      ++DbRecordCount;
      if (DbRecordCount % kRecordsPerYield == 0) host.YieldBriefly();
    }
  }
  DbFreqs.resize(static_cast<std::size_t>(DbRecordCount));
  DbDescriptions.resize(static_cast<std::size_t>(DbRecordCount));
  // The records read are in use: the name stays with them.
  if (!readAll) {
    fail(kShortRead);
    return fileName;
  }

  host.SetWaitCursor(false);
  return fileName;
}

std::string ServiceDb::LookupService(std::int32_t freq) const {
  const auto found = firstRecord_.find(freq);
  return found == firstRecord_.end() ? std::string{} : DbDescriptions[static_cast<std::size_t>(found->second)];
}

}  // namespace sv
