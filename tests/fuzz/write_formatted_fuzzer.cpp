// Fuzzes the output statements: values through WriteFormatted under a fuzzed format text,
// each value again under a plain field whose text is checked against the editing rules, and
// WriteList with fuzzed strings and integers. The input is the format text, a line end, then
// the bytes from which the values are drawn.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The widest field a checked record holds beside its carriage-control column.
constexpr int kWidestField = 126;
// The longest fuzzed string.
constexpr std::size_t kLongestString = 200;

// A real from the fuzz bytes: any bit pattern (NaN, infinities and subnormals included), or
// a decimal number of up to 18 digits with up to 20 decimals, where rounding ties live.
double ConsumeReal(FuzzedDataProvider& bytes) {
  if (bytes.ConsumeBool()) return std::bit_cast<double>(bytes.ConsumeIntegral<std::uint64_t>());
  const auto digits =
      bytes.ConsumeIntegralInRange<std::int64_t>(-999999999999999999, 999999999999999999);
  const int decimals = bytes.ConsumeIntegralInRange(0, 20);
  char text[48];
  std::snprintf(text, sizeof text, "%llde-%d", static_cast<long long>(digits), decimals);
  return std::strtod(text, nullptr);
}

// A string from the fuzz bytes, without CR and LF: the program's texts have none, and the
// checks of the line structure rely on it.
std::string ConsumeText(FuzzedDataProvider& bytes) {
  std::string text = bytes.ConsumeRandomLengthString(kLongestString);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// The text of the record just written: what the screen gained, without the line end that
// the record's blank carriage control writes (the first record of a run writes none).
std::string_view RecordShown(const ScriptedConsole& console, std::size_t before) {
  std::string_view shown = std::string_view(console.output()).substr(before);
  Require(shown.starts_with("\r\n") || before == 0,
          "a record with blank carriage control starts a new line", console.output());
  if (shown.starts_with("\r\n")) shown.remove_prefix(2);
  return shown;
}

// Fw.d worked out on decimal text, apart from the program's own editing: the value's 18
// significant digits (as printf rounds them), laid out from its highest power of ten down to
// the one below the last decimal, rounded half up there; a "-" only when the rounded value is
// not zero; no digit before the point for a zero integer part when d > 0, one 0 when d = 0;
// w asterisks when the text needs more than w columns, for NaN and infinities, and when d >= w.
std::string ReferenceRealField(double value, int width, int decimals) {
  const auto columns = static_cast<std::size_t>(width);
  if (!std::isfinite(value) || decimals >= width) return std::string(columns, '*');
  char expansion[40];
  std::snprintf(expansion, sizeof expansion, "%.17e", std::fabs(value));
  const std::string significant = std::string(1, expansion[0]) + std::string(expansion + 2, 17);
  const int exponent = value == 0.0 ? 0 : std::atoi(expansion + 20);
  // digits[i] stands for 10^(highest - i), down to 10^-(decimals + 1).
  const int highest = std::max(exponent, 0);
  std::string digits;
  for (int power = highest; power >= -(decimals + 1); --power) {
    const int index = exponent - power;
    digits += value != 0.0 && index >= 0 && index < 18
                  ? significant[static_cast<std::size_t>(index)]
                  : '0';
  }
  const bool roundUp = digits.back() >= '5';
  digits.pop_back();
  if (roundUp) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
  std::string integerPart = digits.substr(0, integerLength);
  integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));
  if (integerPart.empty() && decimals == 0) integerPart = "0";
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  const std::string text =
      (std::signbit(value) && !zero ? "-" : "") + integerPart + "." + digits.substr(integerLength);
  if (text.size() > columns) return std::string(columns, '*');
  return std::string(columns - text.size(), ' ') + text;
}

// Iw: the value right-justified in w columns, or w asterisks when it needs more.
void CheckIntegerField(const ScriptedConsole& console, int width, std::int32_t value) {
  const std::size_t before = console.output().size();
  const std::string format = "(1X,I" + std::to_string(width) + ")";
  WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {value});
  const std::string_view field = RecordShown(console, before);
  const std::string digits = std::to_string(value);
  const auto columns = static_cast<std::size_t>(width);
  const std::string expected = digits.size() > columns
                                   ? std::string(columns, '*')
                                   : std::string(columns - digits.size(), ' ') + digits;
  Require(field == expected, "an I field is the value right-justified, or asterisks",
          console.output());
}

// Fw.d: the field as the reference works it out.
void CheckRealField(const ScriptedConsole& console, int width, int decimals, double value) {
  const std::size_t before = console.output().size();
  const std::string format = "(1X,F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
  WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {value});
  Require(RecordShown(console, before) == ReferenceRealField(value, width, decimals),
          "an F field is the value rounded half up on its 18 digits, or asterisks",
          console.output());
}

// Aw: w > L gives w - L blanks and the value, w < L the leftmost w characters, A without w
// the value unchanged; a value that does not fit the record takes the error branch.
void CheckCharacterField(const ScriptedConsole& console, int width, const std::string& value) {
  const std::size_t before = console.output().size();
  const std::string format = width == 0 ? "(1X,A)" : "(1X,A" + std::to_string(width) + ")";
  const IoOutcome outcome =
      WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {value}, kErrorBranch);
  const auto columns = static_cast<std::size_t>(width);
  if (width == 0 && value.size() > static_cast<std::size_t>(kWidestField) + 1) {
    Require(outcome == IoOutcome::Error && console.output().size() == before,
            "a record longer than its buffer is an error and shows nothing", console.output());
    return;
  }
  Require(outcome == IoOutcome::Done, "a field that fits the record is written", console.output());
  const std::string_view field = RecordShown(console, before);
  std::string expected = value;
  if (width != 0) {
    expected = columns > value.size() ? std::string(columns - value.size(), ' ') + value
                                      : value.substr(0, columns);
  }
  Require(field == expected, "an A field pads on the left or keeps the leftmost characters",
          console.output());
}

// A list-directed write by the rules, as the screen shows it: records of at most 80 columns,
// each opening with its blank (carriage control, not shown); a string copied unchanged and cut
// at column 80, going on in a new record; an integer in 13 columns (a blank and the value
// right-justified in 12), starting a new record when 12 or fewer columns are left.
void CheckListRecords(const ScriptedConsole& console, FuzzedDataProvider& bytes) {
  constexpr std::size_t kColumns = 80;
  constexpr std::size_t kIntegerColumns = 13;
  std::vector<std::string> texts;
  texts.reserve(kMaxItems);  // the items point into the strings
  std::vector<ListItem> items;
  std::vector<std::string> records(1, " ");
  const std::size_t count = bytes.ConsumeIntegralInRange<std::size_t>(0, kMaxItems);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes.ConsumeBool()) {
      const auto value = bytes.ConsumeIntegral<std::int32_t>();
      items.emplace_back(value);
      if (kColumns - records.back().size() < kIntegerColumns) records.emplace_back(" ");
      const std::string digits = std::to_string(value);
      records.back() += std::string(kIntegerColumns - digits.size(), ' ') + digits;
    } else {
      texts.push_back(ConsumeText(bytes));
      items.emplace_back(texts.back());
      for (char c : texts.back()) {
        if (records.back().size() == kColumns) records.emplace_back(" ");
        records.back() += c;
      }
    }
  }
  std::string expected;
  for (std::size_t i = 0; i < records.size(); ++i) {
    expected += (i == 0 ? "" : "\r\n") + records[i].substr(1);
  }
  const std::size_t before = console.output().size();
  CallWithItems(items, [](std::initializer_list<ListItem> list) { WriteList(list); });
  Require(RecordShown(console, before) == expected,
          "list-directed records are cut at column 80, an integer moves on with 12 or fewer left",
          console.output());
}

void WriteUnderFuzzedFormat(std::string_view format, FuzzedDataProvider& bytes) {
  const std::vector<ItemKind> kinds = ItemKindsOf(format);
  std::vector<std::string> texts;
  texts.reserve(kMaxItems);  // the items point into the strings
  std::vector<OutputItem> items;
  for (ItemKind kind : kinds) {
    switch (kind) {
      case ItemKind::Integer:
        items.emplace_back(bytes.ConsumeIntegral<std::int32_t>());
        break;
      case ItemKind::Real:
        items.emplace_back(ConsumeReal(bytes));
        break;
      case ItemKind::Character:
        texts.push_back(ConsumeText(bytes));
        items.emplace_back(texts.back());
        break;
    }
  }
  const bool withBranch = bytes.ConsumeBool();
  const std::size_t formatLength = bytes.ConsumeBool() ? format.size() : kToMatchingParenthesis;
  CallWithItems(items, [&](std::initializer_list<OutputItem> list) {
    if (withBranch) {
      static_cast<void>(WriteFormatted(kConsoleUnit, format, formatLength, list, kErrorBranch));
    } else {
      WriteFormatted(kConsoleUnit, format, formatLength, list);
    }
  });
}

void CheckFields(const ScriptedConsole& console, FuzzedDataProvider& bytes) {
  const int count = bytes.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) {
    switch (bytes.ConsumeIntegralInRange(0, 2)) {
      case 0:
        CheckIntegerField(console, bytes.ConsumeIntegralInRange(1, kWidestField),
                          bytes.ConsumeIntegral<std::int32_t>());
        break;
      case 1: {
        const int width = bytes.ConsumeIntegralInRange(1, kWidestField);
        const int decimals = bytes.ConsumeIntegralInRange(0, width + 1);
        CheckRealField(console, width, decimals, ConsumeReal(bytes));
        break;
      }
      default: {
        const int width = bytes.ConsumeIntegralInRange(0, kWidestField);
        CheckCharacterField(console, width, ConsumeText(bytes));
        break;
      }
    }
  }
}

}  // namespace
}  // namespace dialgp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dialgp::fuzz;
  const FormatInput input(data, size);
  FuzzedDataProvider bytes(reinterpret_cast<const std::uint8_t*>(input.rest().data()),
                           input.rest().size());

  dialgp::testing::FakeFileSystem noFiles;
  const FuzzRun run = RunFuzzed(
      [&](const ScriptedConsole& console) {
        WriteUnderFuzzedFormat(input.format(), bytes);
        CheckFields(console, bytes);
        CheckListRecords(console, bytes);
        dialgp::StopProgram();
      },
      {}, noFiles);
  CheckRunEnd(run, 0);
  CheckLineStructure(run.output, kFormattedLineLimit);
  return 0;
}
