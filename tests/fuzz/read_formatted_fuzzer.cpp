// Fuzzes ReadFormatted: a format text and input records into a mixed list of integer, real
// and character items, read from the console and from a file unit, with and without branches.
// The input is the format text, a line end, then the records, one a line.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/io_error.h"
#include "recordio/record_io.h"
#include "tests/fuzz/format_input.h"
#include "tests/fuzz/fuzz_run.h"
#include "tests/fuzz/item_lists.h"
#include "tests/fuzz/screen_invariants.h"

namespace dialgp::fuzz {
namespace {

constexpr UnitNumber kFileUnit = 10;
constexpr std::string_view kFileName = "FUZZ.";

// Lengths of the character variables, taken in turn: single letters as the program reads
// them, short fields, and one longer than most fields.
constexpr std::array<std::size_t, 5> kCharacterLengths{1, 3, 8, 2, 40};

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

  CheckRunEnd(run, readCase.fromFile ? 0 : CountInputLines(records));
  CheckLineStructure(run.output, kFormattedLineLimit);
  variables.Check(records, run.output);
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
  return 0;
}
