#pragma once
// The operations of the layers above the core that the request loop, the start-up and the windows
// call. The composition of the program hands them to the core; until it does, the null objects of
// core/null_objects.h stand in.

#include <cstdint>
#include <string>

#include "core/codes.h"

namespace sv {

// Every radio operation, routed by the selected radio's protocol.
class RadioControl {
 public:
  virtual ~RadioControl() = default;
  virtual void TuneRadio() = 0;
  virtual void RecallRadioChannel() = 0;
  virtual void StoreRadioChannel() = 0;
  virtual void ReadRadioState() = 0;
  virtual void ReadRadioChannel() = 0;
  virtual void ReadRadioSignal() = 0;
  virtual void SelectRadioVfo() = 0;
  virtual void OpenRadioPort() = 0;
  virtual void ReceiveWait() = 0;
  // Whether the radio answered the last operation (one that sends nothing counts as answered).
  virtual bool LastAnswered() const { return true; }
};

// Scan, Search and the signal handling of the Manual step.
class EngineControl {
 public:
  virtual ~EngineControl() = default;
  virtual void RunScan() = 0;
  virtual void RunSearch() = 0;
  virtual void HandleSignal() = 0;
  virtual void SecondTick() = 0;
  // The click of a mode button: Manual, Scan, Search, Load All or Set All.
  virtual void SelectMode(RequestCode mode) = 0;
  // Exit: hits still held are logged as they stand.
  virtual void EndHeldHits() = 0;
};

// Bulk transfer of every memory between the radio and the store.
class BulkTransfer {
 public:
  virtual ~BulkTransfer() = default;
  // "Load All" and "Set All" are offered only where a transfer is built.
  virtual bool Available() const { return true; }
  virtual void LoadAllMemories() = 0;
  virtual void SetAllMemories() = 0;
};

class ServiceDatabase {
 public:
  virtual ~ServiceDatabase() = default;
  // Loads the database file; returns the name as it should be kept: the name given when its
  // records were loaded, the current DbFileName when the file could not be used at all.
  virtual std::string LoadServiceDatabase(const std::string& fileName) = 0;
  // The description of the first record with exactly that frequency, or empty text.
  virtual std::string LookupService(std::int32_t freq) const = 0;
};

// What the run around the program hears of the core's work: a headless run prints every new
// message-log line, and a run told to save a frequency file writes it at exit.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Every new message-log line, as it stands in the log.
  virtual void LogLineAdded(const std::string& line) = 0;
  // At exit, right after the configuration has been written.
  virtual void ConfigurationWritten() = 0;
  // Load All or Set All has passed another tenth of its channels: where no window shows the
  // progress bar, the run logs this line.
  virtual void TransferProgressed(const std::string& line) = 0;
};

}  // namespace sv
