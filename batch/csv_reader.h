// The reader of CSV input (RFC 4180): records of fields, quoted or not, with embedded commas,
// quotes and line ends, CRLF or LF line ends, a UTF-8 byte order mark at the start tolerated.
// It streams: memory holds one record, whatever the size of the input.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace dialgp::batch {

struct CsvRecord {
  std::vector<std::string> fields;
  std::int64_t line = 0;  // the input line the record starts on, from 1
};

class CsvReader {
 public:
  enum class Next {
    Record,     // `record` holds the next record
    End,        // the input is used up
    Malformed,  // the input cannot be read as CSV from here on (an unclosed or stray quote)
  };

  explicit CsvReader(std::istream& input);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record. Empty lines, and lines of blanks only, are no records. After Malformed,
  // message() says why and line() is where the bad record starts; every later call gives
  // Malformed again.
  [[nodiscard]] Next Read(CsvRecord& record);
  const std::string& message() const;
  std::int64_t line() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dialgp::batch
