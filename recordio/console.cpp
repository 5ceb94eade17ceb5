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

void WriteConsoleRecord(char control, std::string_view text) {
  RecordFacility& facility = Facility();
  ConsoleDevice& console = *facility.platform.console;
  if (control != ' ') {
    console.Write(CarriageControl(control));
  } else if (!facility.console.inputSinceOutput) {
    // After a read (or at the start) the cursor already stands at the start of a fresh line.
    console.Write("\r\n");
  }
  if (!text.empty()) console.Write(text);
  facility.console.lineOpen = true;
  facility.console.inputSinceOutput = false;
}

IoStatus ReadConsoleRecord(std::string& line) {
  RecordFacility& facility = Facility();
  EndOpenConsoleLine();
  // One character past the record is enough to tell a line too long; the rest of it is not
  // held, so a line without end costs no memory.
  const LineRead read = facility.platform.console->ReadLine(line, kConsoleRecordLimit);
  facility.console.inputSinceOutput = true;
  switch (read) {
    case LineRead::Whole:
      return {};
    case LineRead::Cut:
      facility.console.lineCut = true;
      return ErrorCode::ConsoleLineTooLong;
    case LineRead::EndOfInput:
      break;
  }
  line.clear();
  return IoStatus::EndOfFile();
}

void DropRestOfConsoleLine() {
  RecordFacility& facility = Facility();
  if (!facility.console.lineCut) return;
  facility.platform.console->SkipRestOfLine();
  facility.console.lineCut = false;
}

void EndOpenConsoleLine() {
  RecordFacility& facility = Facility();
  if (!facility.console.lineOpen) return;
  facility.platform.console->Write("\r\n");
  facility.console.lineOpen = false;
}

void WriteConsoleBytes(std::string_view bytes) { Facility().platform.console->Write(bytes); }

}  // namespace dialgp
