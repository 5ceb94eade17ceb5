// Fuzzes ReadFormatted: a format text and input records into a mixed list of integer, real
// and character items, read from the console and from a file unit, with and without branches,
// and from a record held in memory against the file unit's read of the same record.
// The input is the format text, a line end, then the records, one a line.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "recordio/io_error.h"
#include "recordio/record_io.h"
#include "tests/fuzz/format_input.h"
#include "tests/fuzz/fuzz_run.h"
#include "tests/fuzz/item_lists.h"
#include "tests/fuzz/screen_invariants.h"
#include "tests/recordio/report_code.h"

namespace dialgp::fuzz {
namespace {

constexpr UnitNumber kFileUnit = 10;
constexpr std::string_view kFileName = "FUZZ.";

// Lengths of the character variables, taken in turn: single letters as the program reads
// them, short fields, and one longer than most fields.
constexpr std::array<std::size_t, 5> kCharacterLengths{1, 3, 8, 2, 40};

// The most characters an integer field collects, the longest typed line, and the columns of a
// file line that a file unit keeps.
constexpr std::size_t kIntegerFieldCharacters = 36;
constexpr std::size_t kConsoleLineLimit = 132;
constexpr std::size_t kFileLineLimit = 132;

constexpr std::int32_t kIntegerBefore = -7777;
constexpr double kRealBefore = -7777.5;
constexpr char kCharacterBefore = '~';

// The variables of one read, each character variable in a block of its own size so that a
// write past it is caught.
class ReadItems {
 public:
  explicit ReadItems(const std::vector<ItemKind>& kinds) {
    integers_.fill(kIntegerBefore);
    reals_.fill(kRealBefore);
    for (ItemKind kind : kinds) {
      switch (kind) {
        case ItemKind::Integer:
          items_.emplace_back(integers_[integerCount_++]);
          break;
        case ItemKind::Real:
          items_.emplace_back(reals_[realCount_++]);
          break;
        case ItemKind::Character: {
          const std::size_t length =
              kCharacterLengths[characters_.size() % kCharacterLengths.size()];
          characters_.push_back(std::make_unique<char[]>(length));
          std::fill_n(characters_.back().get(), length, kCharacterBefore);
          items_.emplace_back(std::span<char>(characters_.back().get(), length));
          break;
        }
      }
    }
  }

  ReadItems(const ReadItems&) = delete;  // the items point into the object
  ReadItems& operator=(const ReadItems&) = delete;

  // Whether the variables of another read of the same kinds hold the same values, a real's
  // sign of zero included.
  bool SameValues(const ReadItems& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (std::size_t i = 0; i < integerCount_; ++i) {
      if (integers_[i] != other.integers_[i]) return false;
    }
    for (std::size_t i = 0; i < realCount_; ++i) {
      if (std::bit_cast<std::uint64_t>(reals_[i]) != std::bit_cast<std::uint64_t>(other.reals_[i])) {
        return false;
      }
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].kind() != InputItem::Kind::Character) continue;
      const std::span<char> mine = items_[i].characters();
      const std::span<char> theirs = other.items_[i].characters();
      if (!std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end())) return false;
    }
    return true;
  }

  const std::vector<InputItem>& items() const { return items_; }

  // A read never assigns a NaN or an infinity, and a character variable holds only blanks
  // and characters of the records (or its value from before the read).
  void Check(std::string_view records, std::string_view screen) const {
    std::array<bool, 256> inRecords{};
    for (char c : records) inRecords[static_cast<unsigned char>(c)] = true;
    for (std::size_t i = 0; i < realCount_; ++i) {
      Require(std::isfinite(reals_[i]), "a real read is finite", screen);
    }
    for (const InputItem& item : items_) {
      if (item.kind() != InputItem::Kind::Character) continue;
      for (char c : item.characters()) {
        Require(c == ' ' || c == kCharacterBefore || inRecords[static_cast<unsigned char>(c)],
                "a character variable receives only blanks and characters of the record", screen);
      }
    }
  }

 private:
  std::array<std::int32_t, kMaxItems> integers_{};
  std::array<double, kMaxItems> reals_{};
  std::size_t integerCount_ = 0;
  std::size_t realCount_ = 0;
  std::vector<std::unique_ptr<char[]>> characters_;
  std::vector<InputItem> items_;
};

struct ReadCase {
  bool fromFile;
  bool wholeLength;  // the format length given in characters, not "to the matching ')'"
  bool withBranches;
};

constexpr std::array<ReadCase, 4> kReadCases{{
    {.fromFile = false, .wholeLength = true, .withBranches = false},
    {.fromFile = false, .wholeLength = false, .withBranches = true},
    {.fromFile = true, .wholeLength = false, .withBranches = false},
    {.fromFile = true, .wholeLength = true, .withBranches = true},
}};

void RunRead(const ReadCase& readCase, std::string_view format, std::string_view records,
             const std::vector<ItemKind>& kinds) {
  ReadItems variables(kinds);
  testing::FakeFileSystem files;
  if (readCase.fromFile) files.Add(std::string(kFileName), std::string(records));
  const std::size_t formatLength = readCase.wholeLength ? format.size() : kToMatchingParenthesis;

  const FuzzRun run = RunFuzzed(
      [&](const ScriptedConsole&) {
        UnitNumber unit = kConsoleUnit;
        if (readCase.fromFile) {
          unit = kFileUnit;
          OpenUnit(unit, kFileName);
        }
        const auto read = [&](std::initializer_list<InputItem> items) {
          if (!readCase.withBranches) {
            ReadFormatted(unit, format, formatLength, items);
            return IoOutcome::Done;
          }
          return ReadFormatted(unit, format, formatLength, items, kErrorAndEndOfFileBranches);
        };
        const IoOutcome outcome = CallWithItems(variables.items(), read);
        if (outcome == IoOutcome::EndOfFile) {
          // At its end of file the unit refuses every statement until it is rewound.
          std::int32_t value = 0;
          Require(ReadFormatted(unit, "(I1)", kToMatchingParenthesis, {value}, kErrorBranch) ==
                      IoOutcome::Error,
                  "a read at the end of a file takes its error branch", "");
          RewindUnit(unit);
          static_cast<void>(CallWithItems(variables.items(), read));
        }
        StopProgram();
      },
      readCase.fromFile ? std::string_view() : records, files);

  CheckRunEnd(run, readCase.fromFile ? 0 : CountConsoleLines(records));
  CheckLineStructure(run.output, kFormattedLineLimit);
  variables.Check(records, run.output);
}

// The first line of the records read from itself and through a file unit that holds it alone:
// the same outcome and the same values, as a read from a record is the file unit's read.
void CheckRecordRead(std::string_view format, std::string_view records,
                     const std::vector<ItemKind>& kinds);

// The first typed line as the console cuts it.
std::string_view FirstLine(std::string_view records) {
  std::string_view line = records.substr(0, std::min(records.find('\n'), records.size()));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

struct FieldResult {
  std::int32_t value = 0;
  int errorCode = 0;  // 0: the read succeeded
};

// Iw on input by the rules: a blank typed in the line is a zero, a column past its end is
// nothing; a zero before anything was collected is skipped; more than 36 collected characters
// are an error, and what was collected must be an optional sign and decimal digits within the
// 32-bit range.
FieldResult ReferenceIntegerField(std::string_view line, std::size_t width) {
  std::string collected;
  for (std::size_t column = 0; column < std::min(width, line.size()); ++column) {
    const char c = line[column] == ' ' ? '0' : line[column];
    if (c == '0' && collected.empty()) continue;
    if (collected.size() == kIntegerFieldCharacters) return {.value = 0, .errorCode = 1251};
    collected += c;
  }
  if (collected.empty()) return {};
  const bool negative = collected[0] == '-';
  const std::size_t start = collected[0] == '+' || negative ? 1 : 0;
  std::int64_t magnitude = 0;
  const char* end = collected.data() + collected.size();
  const auto parsed = std::from_chars(collected.data() + start, end, magnitude);
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (start == collected.size() ||
      collected.find_first_not_of("0123456789", start) != std::string::npos ||
      parsed.ec != std::errc() || parsed.ptr != end ||
      value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return {.value = 0, .errorCode = 1274};
  }
  return {.value = static_cast<std::int32_t>(value), .errorCode = 0};
}

// Aw into a variable of `length` characters: the w columns as typed, blanks past the end of
// the line; the rightmost characters when w >= length, else the w characters and blanks.
std::string ReferenceCharacterField(std::string_view line, std::size_t width, std::size_t length) {
  std::string field;
  for (std::size_t column = 0; column < width; ++column) {
    field += column < line.size() ? line[column] : ' ';
  }
  if (width >= length) return field.substr(width - length);
  return field + std::string(length - width, ' ');
}

// The first typed line read by one I field and by one A field, each against the reference.
void CheckSingleFields(std::string_view records, std::size_t formatSize) {
  const std::string_view line = FirstLine(records);
  const std::size_t lineWidth = std::clamp<std::size_t>(line.size(), 1, 40);
  testing::FakeFileSystem noFiles;
  for (std::size_t width : {lineWidth, lineWidth + 3}) {
    const std::string widthText = std::to_string(width);
    std::int32_t value = kIntegerBefore;
    FuzzRun run = RunFuzzed(
        [&](const ScriptedConsole&) {
          ReadFormatted(kConsoleUnit, "(I" + widthText + ")", kToMatchingParenthesis, {value});
          StopProgram();
        },
        records, noFiles);
    FieldResult expected = ReferenceIntegerField(line, width);
    if (line.size() > kConsoleLineLimit) expected = {.value = 0, .errorCode = 1273};
    if (records.empty()) expected = {.value = 0, .errorCode = 1298};  // no line to read
    Require(testing::ReportedCode(run.output) == expected.errorCode &&
                (expected.errorCode != 0 || value == expected.value),
            "an I field reads as the rules say", run.output);

    const std::size_t length = formatSize % 7 + 1;
    std::string variable(length, kCharacterBefore);
    run = RunFuzzed(
        [&](const ScriptedConsole&) {
          ReadFormatted(kConsoleUnit, "(A" + widthText + ")", kToMatchingParenthesis,
                        {std::span<char>(variable)});
          StopProgram();
        },
        records, noFiles);
    if (!records.empty() && line.size() <= kConsoleLineLimit) {
      Require(variable == ReferenceCharacterField(line, width, length),
              "an A field reads as the rules say", run.output);
    }
  }
}

void CheckRecordRead(std::string_view format, std::string_view records,
                     const std::vector<ItemKind>& kinds) {
  const std::string line(FirstLine(records).substr(0, kFileLineLimit));
  testing::FakeFileSystem files;
  // CR LF ends the file's line, so that a CR last in the record stays in it.
  files.Add(std::string(kFileName), line + "\r\n");
  ReadItems fromFile(kinds);
  IoOutcome fileOutcome = IoOutcome::Done;
  const FuzzRun run = RunFuzzed(
      [&](const ScriptedConsole&) {
        OpenUnit(kFileUnit, kFileName);
        fileOutcome =
            CallWithItems(fromFile.items(), [&](std::initializer_list<InputItem> items) {
              return ReadFormatted(kFileUnit, format, kToMatchingParenthesis, items,
                                   kErrorAndEndOfFileBranches);
            });
        StopProgram();
      },
      std::string_view(), files);
  CheckRunEnd(run, 0);

  ReadItems fromRecord(kinds);
  const IoOutcome recordOutcome =
      CallWithItems(fromRecord.items(), [&](std::initializer_list<InputItem> items) {
        return ReadFormattedFromRecord(line, format, kToMatchingParenthesis, items);
      });
  Require(recordOutcome == fileOutcome && fromRecord.SameValues(fromFile),
          "a read from a record reads as a file unit reads it", run.output);
  fromRecord.Check(records, run.output);
}

}  // namespace
}  // namespace dialgp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dialgp::fuzz;
  const FormatInput input(data, size);
  const std::vector<ItemKind> kinds = ItemKindsOf(input.format());
  for (const ReadCase& readCase : kReadCases) {
    RunRead(readCase, input.format(), input.rest(), kinds);
  }
  CheckSingleFields(input.rest(), input.format().size());
  CheckRecordRead(input.format(), input.rest(), kinds);
  return 0;
}
