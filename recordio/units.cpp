// File units: OpenUnit, RewindUnit and the reading of file records.
#include "recordio/units.h"

#include <algorithm>
#include <utility>

#include "recordio/statement_error.h"

namespace dialgp {
namespace {

// Keeps the list of file units in the shared facility. Opening a unit replaces its entry, reads
// take lines through that entry's source, and the first read past the last line sets a mark that
// makes later statements on the unit fail until it is rewound or opened again.
std::string_view WithoutTrailingBlanks(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

void Disconnect(UnitNumber unit) {
  auto& units = Facility().fileUnits;
  units.erase(std::remove_if(units.begin(), units.end(),
                             [unit](const FileUnit& file) { return file.number == unit; }),
              units.end());
}

}  // namespace

// The pointer is into the facility's list, so it must not be kept across OpenUnit, which erases
// and appends entries.
FileUnit* FindFileUnit(UnitNumber unit) {
  for (FileUnit& file : Facility().fileUnits) {
    if (file.number == unit) return &file;
  }
  return nullptr;
}

IoStatus ReadFileRecord(FileUnit& unit, std::string& line) {
  if (unit.source->ReadLine(line, kFileRecordLimit)) return {};
  line.clear();
  unit.atEndOfFile = true;
  return IoStatus::EndOfFile();
}

void OpenUnit(UnitNumber unit, std::string_view fileName) {
  const std::string_view name = WithoutTrailingBlanks(fileName);
  if (unit == kConsoleUnit) ReportStatementError(ErrorCode::OperationNotForUnit, "USER");
  // The old connection goes before the name is looked up, so reopening a unit never leaves two
  // entries with one number.
  Disconnect(unit);
  RecordFacility& facility = Facility();
  std::unique_ptr<TextFileSource> source;
  if (facility.platform.files != nullptr) source = facility.platform.files->Open(name);
  // The report does not return, so an entry always has a source; a platform without files ends
  // here too.
  if (source == nullptr) ReportStatementError(ErrorCode::FileNotFound, name);
  facility.fileUnits.push_back(FileUnit{.number = unit,
                                        .name = std::string(name),
                                        .source = std::move(source),
                                        .atEndOfFile = false});
}

void RewindUnit(UnitNumber unit) {
  // Rewinding the console or a unit that is not connected changes nothing.
  FileUnit* file = FindFileUnit(unit);
  if (file == nullptr) return;
  file->source->Rewind();
  // Without this, Select would still refuse the next read with ReadAfterEndOfFile.
  file->atEndOfFile = false;
}

}  // namespace dialgp
