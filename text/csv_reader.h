// The reader of CSV input (RFC 4180): records of fields, quoted or not, with embedded commas,
// quotes and line ends, CRLF or LF line ends, a UTF-8 byte order mark at the start tolerated.
// The fields are separated by commas, or by semicolons or tabs, given or found from the first
// line. It streams: memory holds one record, whatever the size of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp {

struct CsvRecord {
  std::vector<std::string> fields;
  std::int64_t line = 0;  // the input line the record starts on, from 1
  // The record's line as it stands in the input, without its line end, when the record is
  // one line without quotes (its fields are then the line cut at its separators and trimmed);
  // empty otherwise. Valid until the next read.
  std::string_view text;
};

// The record's field in column `column` (from 0), or an empty one where it has none: a column
// the header lacks (-1) or a row shorter than it.
[[nodiscard]] inline std::string_view CellOf(const CsvRecord& record, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) return {};
  return record.fields[static_cast<std::size_t>(column)];
}

class CsvReader {
 public:
  enum class Next {
    Record,     // `record` holds the next record
    End,        // the input is used up
    Malformed,  // the input cannot be read as CSV from here on (an unclosed or stray quote)
  };

  // How lines are split: the common line (no quote, whole in a read block) at its commas
  // directly, the rest through libcsv; or every line through libcsv, the reference that the
  // quick way is tested against.
  enum class Splitting { Quick, ThroughLibcsv };

  // The separator that DetectSeparator finds in the first line that is not blank.
  static constexpr char kDetectSeparator = '\0';

  // `separator`: ',', ';' or '\t', or kDetectSeparator.
  explicit CsvReader(std::istream& input, Splitting splitting = Splitting::Quick,
                     char separator = ',');
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record. Empty lines, and lines of blanks only, are no records. After Malformed,
  // message() says why and line() is where the bad record starts; every later call gives
  // Malformed again.
  [[nodiscard]] Next Read(CsvRecord& record);
  const std::string& message() const;
  std::int64_t line() const;
  // The separator of the fields: the one given, or the one found once the first record was
  // read.
  char separator() const;
  // The bytes taken from the input so far (read ahead of the records by up to a block).
  std::int64_t bytesRead() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dialgp
