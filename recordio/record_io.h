// Formatted record I/O: the statements that move whole lines (records) between a unit (the
// console or a text file) and program values under format texts, with their error and
// end-of-file branches, and the read of a record that the caller holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "recordio/io_error.h"

namespace dialgp {

using UnitNumber = std::int32_t;

// The console: input from the keyboard, output to the screen; file name "USER".
inline constexpr UnitNumber kConsoleUnit = 0;

// Format length meaning "the format text ends at its matching parenthesis".
inline constexpr std::size_t kToMatchingParenthesis = static_cast<std::size_t>(-1);

// A variable that a read assigns: a 32-bit integer (I), a double (F) or a fixed-length
// character variable (A).
class InputItem {
 public:
  enum class Kind { Integer, Real, Character };

  InputItem(std::int32_t& value) : kind_(Kind::Integer), integer_(&value) {}
  InputItem(double& value) : kind_(Kind::Real), real_(&value) {}
  InputItem(char& value) : kind_(Kind::Character), characters_(&value, 1) {}
  InputItem(std::span<char> value) : kind_(Kind::Character), characters_(value) {}

  Kind kind() const { return kind_; }
  std::int32_t& integer() const { return *integer_; }
  double& real() const { return *real_; }
  std::span<char> characters() const { return characters_; }

 private:
  Kind kind_;
  std::int32_t* integer_ = nullptr;
  double* real_ = nullptr;
  std::span<char> characters_;
};

// A value that a formatted write edits: a 32-bit integer, a double or a character value.
class OutputItem {
 public:
  enum class Kind { Integer, Real, Character };

  OutputItem(std::int32_t value) : kind_(Kind::Integer), integer_(value) {}
  OutputItem(double value) : kind_(Kind::Real), real_(value) {}
  OutputItem(char value) : kind_(Kind::Character), character_(value), isSingleCharacter_(true) {}
  OutputItem(std::string_view value) : kind_(Kind::Character), characters_(value) {}
  OutputItem(const char* value) : OutputItem(std::string_view(value)) {}
  OutputItem(const std::string& value) : OutputItem(std::string_view(value)) {}

  Kind kind() const { return kind_; }
  std::int32_t integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view characters() const {
    return isSingleCharacter_ ? std::string_view(&character_, 1) : characters_;
  }

 private:
  Kind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0.0;
  char character_ = ' ';
  bool isSingleCharacter_ = false;
  std::string_view characters_;
};

// An item of a list-directed text record: a character string or a 32-bit integer.
class ListItem {
 public:
  ListItem(std::string_view text) : isInteger_(false), text_(text) {}
  ListItem(const char* text) : ListItem(std::string_view(text)) {}
  ListItem(const std::string& text) : ListItem(std::string_view(text)) {}
  ListItem(std::int32_t value) : isInteger_(true), integer_(value) {}

  bool isInteger() const { return isInteger_; }
  std::string_view text() const { return text_; }
  std::int32_t integer() const { return integer_; }

 private:
  bool isInteger_;
  std::string_view text_;
  std::int32_t integer_ = 0;
};

// The branches a statement arms. A branch applies to its one statement only.
struct Branches {
  bool onError = false;
  bool onEndOfFile = false;
};
inline constexpr Branches kErrorBranch{.onError = true, .onEndOfFile = false};
inline constexpr Branches kErrorAndEndOfFileBranches{.onError = true, .onEndOfFile = true};

// How a statement with branches ended: normally, or through one of its armed branches.
// A condition whose branch is not armed never comes back: the run-time error report ends
// the run.
enum class [[nodiscard]] IoOutcome{Done, Error, EndOfFile};

// Reads one record (more with "/") from the unit and assigns the items in format order.
// formatLength is the number of characters of `format` to interpret, or
// kToMatchingParenthesis. The first form has no branches: any error or end of file ends the
// run with the report. With branches, an error comes back as IoOutcome::Error and the end of
// a file as IoOutcome::EndOfFile (as Error if only onError is armed); values that earlier
// fields assigned keep them. A read on a file unit already at its end of file is an error
// (1255) until RewindUnit. End of console input always ends the run with the "Operation"
// report, code 1298, branches or not: a question asked again after an error would otherwise
// repeat for ever once redirected input is used up.
void ReadFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                   std::initializer_list<InputItem> items);
IoOutcome ReadFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                        std::initializer_list<InputItem> items, Branches branches);

// Reads the items in format order from `record`, a record that the caller holds (a line of a
// file read into memory, without its line end), exactly as a read from a file unit reads that
// record: columns past its end read as blanks, and every edit is the file read's. A read from
// a record has no unit: it touches no unit, no platform and nothing else of the process, so
// that any number of them may run at once, on any thread, beside the console's and the file
// units' statements. Nothing is reported and nothing ends the run: an error comes back as
// IoOutcome::Error, and a "/" (or a format that starts again with items left) as
// IoOutcome::EndOfFile, as the record has no record after it. Values that earlier fields
// assigned keep them. The whole record is read, however long: a file unit keeps only the
// first 132 columns of a line.
IoOutcome ReadFormattedFromRecord(std::string_view record, std::string_view format,
                                  std::size_t formatLength, std::initializer_list<InputItem> items);

// Builds and writes one record (more with "/") from the items edited under the format.
// Records go to the console with carriage control; a record longer than its 128-character
// buffer is a "Line too long" error (1263) and nothing of it is written. File units are
// connected for reading only: a write to one is an error (1257).
void WriteFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                    std::initializer_list<OutputItem> items = {});
IoOutcome WriteFormatted(UnitNumber unit, std::string_view format, std::size_t formatLength,
                         std::initializer_list<OutputItem> items, Branches branches);

// Writes one list-directed text record (more if it overflows 80 columns) to the console.
void WriteList(std::initializer_list<ListItem> items);

// Connects an existing text file (name with trailing blanks removed) to the unit for
// sequential formatted reading from its first record; an open unit is disconnected first.
// A missing file ends the run with the "File not found" report.
void OpenUnit(UnitNumber unit, std::string_view fileName);

// The next read of the unit starts again at the file's first record; clears end of file.
void RewindUnit(UnitNumber unit);

}  // namespace dialgp
