// The console unit: carriage control of screen records and the reading of typed lines.
#include "recordio/console.h"

#include "recordio/facility.h"

namespace dialgp {
namespace {

// What a carriage-control character writes before the record's text.
std::string_view CarriageControl(char control) {
  switch (control) {
    case '0':
      return "\r\n\n";  // one empty line
    case '1':
      return "\r\n\f\b \r";  // new page
    case '+':
      return "\r";  // overwrite the current line
    default:
      return "\r\n";  // blank and any other character: next line
  }
}

}  // namespace

void WriteConsoleRecord(std::string_view record) {
  if (record.empty()) {
    WriteConsoleRecord(' ', {});
  } else {
    WriteConsoleRecord(record.front(), record.substr(1));
  }
}

void WriteConsoleRecord(char control, std::string_view text) {
  RecordFacility& facility = Facility();
  ConsoleDevice& console = *facility.platform.console;
  // After a read (or at the start) the cursor already stands at the start of a fresh line.
  const bool freshLine = control == ' ' && facility.console.inputSinceOutput;
  if (text.empty()) {
    if (!freshLine) console.Put(CarriageControl(control));
  } else if (freshLine) {
    console.Put(text);
  } else {
    console.PutPair(CarriageControl(control), text);
  }
  facility.console.lineOpen = true;
  facility.console.inputSinceOutput = false;
}

IoStatus ReadConsoleRecord(std::string_view& line) {
  RecordFacility& facility = Facility();
  EndOpenConsoleLine();
  const bool typed = facility.platform.console->ReadLineInPlace(line, facility.record);
  facility.console.inputSinceOutput = true;
  if (!typed) {
    line = {};
    return IoStatus::EndOfFile();
  }
  if (line.size() > kConsoleRecordLimit) return ErrorCode::ConsoleLineTooLong;
  return {};
}

void EndOpenConsoleLine() {
  RecordFacility& facility = Facility();
  if (!facility.console.lineOpen) return;
  facility.platform.console->Put("\r\n");
  facility.console.lineOpen = false;
}

void WriteConsoleBytes(std::string_view bytes) { Facility().platform.console->Write(bytes); }

}  // namespace dialgp
