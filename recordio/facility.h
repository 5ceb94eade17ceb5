// The process-wide state of the record facility: the connected platform, the console state
// and the file units. Nothing else of a statement outlives it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recordio/format_cache.h"
#include "recordio/platform.h"
#include "recordio/record_io.h"

namespace dialgp {

// What the console remembers between records.
struct ConsoleState {
  // The line of the last console output record has not been ended yet.
  bool lineOpen = false;
  // Console input has taken place since the last console output record (true at the start of
  // a run: the cursor stands at the start of a fresh line).
  bool inputSinceOutput = true;
  // The last typed line was longer than a console record and the rest of it is still unread.
  bool lineCut = false;
};

// A text file connected to a unit by OpenUnit.
struct FileUnit {
  UnitNumber number = 0;
  std::string name;  // as opened, trailing blanks removed; shown by the error report
  std::unique_ptr<TextFileSource> source;
  bool atEndOfFile = false;
};

struct RecordFacility {
  Platform platform;
  ConsoleState console;
  std::vector<FileUnit> fileUnits;
  // The record of the last read, a typed line or a file line; reused to spare allocations.
  std::string record;
  FormatCache formats;  // the parsed formats of the statements run so far
};

// The one facility of the process, at namespace scope so that a statement pays no guard to
// reach it. Reach it through Facility().
extern RecordFacility facilityState;

// The facility; connects the system platform first if no platform was connected. Inline, as
// every record reaches it a few times.
inline RecordFacility& Facility() {
  if (facilityState.platform.console == nullptr) ConnectPlatform(SystemPlatform());
  return facilityState;
}

// Flushes the console and ends the run through the platform (exit status 0).
[[noreturn]] void EndRun();

}  // namespace dialgp
