// The console unit: carriage control of the records written to the screen and the reading of
// typed lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recordio/io_status.h"

namespace dialgp {

// The longest console input record, in characters.
inline constexpr std::size_t kConsoleRecordLimit = 132;

// Writes one record to the screen: its carriage-control character, which is not shown, and
// its text. The control writes before the text: blank CR LF, '0' CR LF LF, '1' CR LF FF BS
// blank CR, '+' CR, any other CR LF. After a console read, and at the start of the run, a
// blank writes nothing. The line stays open.
void WriteConsoleRecord(char control, std::string_view text);
// The same for a record given whole, its carriage-control character first; an empty record
// counts as a single blank.
inline void WriteConsoleRecord(std::string_view record) {
  if (record.empty()) {
    WriteConsoleRecord(' ', {});
  } else {
    WriteConsoleRecord(record.front(), record.substr(1));
  }
}

// Reads one typed line into `line`: ends an open output line first (CR LF). End of console
// input gives IoStatus::EndOfFile. A line over 132 characters is ConsoleLineTooLong as soon as
// its 133rd character is read; the rest of it is left unread until DropRestOfConsoleLine.
IoStatus ReadConsoleRecord(std::string& line);

// Drops the rest of a typed line too long to be read, so that the next read takes a new line;
// nothing if the last line was read whole.
void DropRestOfConsoleLine();

// Ends the line of the last console output record if it is still open.
void EndOpenConsoleLine();

// Writes bytes straight to the screen, outside carriage control (the error report).
void WriteConsoleBytes(std::string_view bytes);

}  // namespace dialgp
