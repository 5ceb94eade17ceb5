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

bool AllAsterisks(std::string_view field) {
  return field.find_first_not_of('*') == std::string_view::npos;
}

// Length of the value in F editing as printf rounds it (exactly, to nearest): the field
// written rounds half up on 18 digits, so it is as long or one column longer.
int ReferenceLength(double value, int decimals) {
  std::vector<char> text(static_cast<std::size_t>(decimals) + 400);
  const int length = std::snprintf(text.data(), text.size(), "%.*f", decimals, std::fabs(value));
  std::string_view digits(text.data(), static_cast<std::size_t>(length));
  if (decimals > 0 && digits.starts_with("0.")) digits.remove_prefix(1);
  const bool nonZero = digits.find_first_of("123456789") != std::string_view::npos;
  return static_cast<int>(digits.size()) + (std::signbit(value) && nonZero ? 1 : 0);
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

// Fw.d: exactly w columns of blanks, a "-" only for a value that does not round to zero,
// the integer digits (none for a zero integer part when d > 0, one 0 when d = 0), the point
// and d decimals, within half a unit of the last decimal of the value; asterisks only for a
// value that does not fit, NaN and infinities.
void CheckRealField(const ScriptedConsole& console, int width, int decimals, double value) {
  const std::size_t before = console.output().size();
  const std::string format = "(1X,F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
  WriteFormatted(kConsoleUnit, format, kToMatchingParenthesis, {value});
  const std::string_view screen = console.output();
  const std::string_view field = RecordShown(console, before);
  Require(field.size() == static_cast<std::size_t>(width), "an F field is w columns wide", screen);
  if (AllAsterisks(field)) {
    Require(!std::isfinite(value) || decimals >= width || ReferenceLength(value, decimals) >= width,
            "an F field is asterisks only when the value does not fit", screen);
    return;
  }
  Require(std::isfinite(value), "NaN and infinities are written as asterisks", screen);
  Require(ReferenceLength(value, decimals) <= width, "a value that fits is not cut", screen);
  std::string_view number = field.substr(std::min(field.find_first_not_of(' '), field.size()));
  const bool minus = number.starts_with('-');
  if (minus) number.remove_prefix(1);
  const std::size_t point = number.find('.');
  Require(point != std::string_view::npos &&
              number.size() - point - 1 == static_cast<std::size_t>(decimals),
          "an F field has its point and d decimals", screen);
  const std::string_view integerPart = number.substr(0, point);
  Require(number.find_first_not_of("0123456789.") == std::string_view::npos &&
              number.find('.', point + 1) == std::string_view::npos,
          "an F field holds only a sign, digits and one point", screen);
  Require(decimals == 0 ? !integerPart.empty() && (integerPart == "0" || integerPart[0] != '0')
                        : integerPart.empty() || integerPart[0] != '0',
          "an F field has no leading zero, and one 0 for a zero integer part with no decimals",
          screen);
  const double written = std::strtod(std::string(field).c_str(), nullptr);
  Require(minus == (std::signbit(value) && written != 0.0),
          "a minus sign exactly when a negative value does not round to zero", screen);
  const double tolerance =
      0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9) + std::fabs(value) * 4e-16;
  Require(std::fabs(written - value) <= tolerance,
          "an F field is within half a unit of its last decimal", screen);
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

// A list-directed record: strings unchanged, integers in 13 columns, records of at most 80
// columns; the text of the records read one after the other is the text of the items.
void CheckListRecords(const ScriptedConsole& console, FuzzedDataProvider& bytes) {
  std::vector<std::string> texts;
  texts.reserve(kMaxItems);  // the items point into the strings
  std::vector<ListItem> items;
  std::string expected;
  const std::size_t count = bytes.ConsumeIntegralInRange<std::size_t>(0, kMaxItems);
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes.ConsumeBool()) {
      const auto value = bytes.ConsumeIntegral<std::int32_t>();
      items.emplace_back(value);
      const std::string digits = std::to_string(value);
      expected += std::string(13 - digits.size(), ' ') + digits;
    } else {
      texts.push_back(ConsumeText(bytes));
      items.emplace_back(texts.back());
      expected += texts.back();
    }
  }
  const std::size_t before = console.output().size();
  CallWithItems(items, [](std::initializer_list<ListItem> list) { WriteList(list); });
  std::string_view shown = RecordShown(console, before);
  std::string joined;
  for (;;) {
    const std::size_t end = std::min(shown.find("\r\n"), shown.size());
    Require(end <= kListLineLimit, "a list-directed record is at most 80 columns",
            console.output());
    joined += shown.substr(0, end);
    if (end == shown.size()) break;
    shown.remove_prefix(end + 2);
  }
  Require(joined == expected, "list-directed records hold the items' text in order",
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
