// The writer of CSV output: a record's fields joined by its separator, each quoted only when the
// reader would otherwise split it, change it or lose it.
#include "text/csv_writer.h"

#include <csv.h>

#include <cstddef>

#include "text/blanks.h"

namespace dialgp {

namespace {

// Blanks at an end of a field are quoted: CSV readers (libcsv among them) strip them from the
// ends of an unquoted field.
bool NeedsQuotes(std::string_view field, char separator) {
  if (field.empty()) return false;
  if (IsBlank(field.front()) || IsBlank(field.back())) return true;
  // One pass over the bytes: find_first_of would look each byte up in the set with a call.
  for (char c : field) {
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field, char separator) {
  if (!NeedsQuotes(field, separator)) {
    out += field;
    return;
  }
  // csv_write always quotes and doubles the quotes inside; a field of n bytes takes at most
  // 2n + 2 of them, and csv_write says how many it took.
  const std::size_t start = out.size();
  const std::size_t room = 2 * field.size() + 2;
  out.resize(start + room);
  const std::size_t written = csv_write(out.data() + start, room, field.data(), field.size());
  out.resize(start + written);
}

void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields,
                     char separator) {
  // A record of one empty field would be an empty line, which readers skip: its field is
  // written quoted so that the record is read back.
  if (fields.size() == 1 && fields.front().empty()) {
    out += "\"\"\n";
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      out += separator;
    }
    AppendCsvField(out, fields[i], separator);
  }
  out += '\n';
}

}  // namespace dialgp
