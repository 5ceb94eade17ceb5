// The format walker against a fake record that traces what each item did.
#include "recordio/format_walker.h"

#include <gtest/gtest.h>

#include <string>

#include "recordio/record_io.h"

namespace dialgp {
namespace {

// Records the walk as text: runs with a literal quoted (or their column count after "..." when
// their characters were not kept), runs of X alone as "nX", "/", and each data item given.
class TracingActions final : public FormatActions {
 public:
  // The blanks of an X next to a literal arrive in the same run, so 'a',2X is traced as one quoted
  // text with two trailing blanks.
  IoStatus Text(std::string_view characters, std::size_t columns, bool hasLiteral) override {
    Separate();
    // The flag decides, not the characters: an unclosed literal arrives as an empty run with the
    // flag set and is traced as a pair of quotes, not as 0X.
    if (!hasLiteral) {
      trace += std::to_string(columns) + "X";
    } else if (characters.size() == columns) {
      trace += '\'';
      trace.append(characters);
      trace += '\'';
    } else {
      // The characters are missing but the count is still right: 'ab',127X gives ...129.
      trace += "..." + std::to_string(columns);
    }
    return {};
  }
  IoStatus EndRecord() override {
    Separate();
    trace += "/";
    return {};
  }
  void Data(const DataEdit& edit) {
    Separate();
    trace += edit.descriptor;
    // A width of 0 means that the descriptor had none, as in a plain A. A written zero width is a
    // format error and does not get here.
    if (edit.width != 0) trace += std::to_string(edit.width);
    // Decimals are traced even when they are 0, so F2.0 stays complete.
    if (edit.descriptor == 'F') {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "." + std::string.
      trace += '.';
      trace += std::to_string(edit.decimals);
    }
  }

  std::string trace;

 private:
  // Called before each entry, so the blank falls between entries and the trace neither starts nor
  // ends with one.
  void Separate() {
    if (!trace.empty()) trace += ' ';
  }
};

struct WalkCase {
  const char* name;
  std::string_view format;
  // Limits how much of the format is parsed: 6 keeps (F2.0) and drops the text after it, while 4
  // leaves (F2. and gives an error.
  std::size_t length;
  int values;         // data items asked for, then Finish
  const char* trace;  // expected walk; nullptr: not checked
  int errorCode;      // 0, or the code of the format error met
};

// Asks `walker` for `values` data items, then finishes the walk; returns the first error's
// code.
int WalkWith(FormatWalker& walker, int values, TracingActions& actions) {
  // An item is traced only once the walker has delivered it. What lies before it, such as literals
  // or a restart's record end, has by then reached the actions.
  for (int i = 0; i < values; ++i) {
    DataEdit edit;
    const IoStatus status = walker.NextDataEdit(edit);
    // Returns without the finish, so the trace shows just what was done before the error.
    if (!status.ok()) return static_cast<int>(status.code());
    actions.Data(edit);
  }
  // Carries out what follows the last value up to the next data item or the format's end. For
  // ('PI=',F9.7,'!',/) with one value it adds the '!' and the record end.
  const IoStatus status = walker.Finish();
  return status.ok() ? 0 : static_cast<int>(status.code());
}

int Walk(const WalkCase& row, TracingActions& actions) {
  // A parse error is not reported here but stands as a step in the parsed format. The walk of
  // (I1,Q) therefore still gives I1 before it fails.
  const ParsedFormat parsed = ParseFormat(BoundedFormatText(row.format, row.length));
  FormatWalker walker(parsed, actions);
  return WalkWith(walker, row.values, actions);
}

constexpr std::size_t kAll = kToMatchingParenthesis;

// In (I1,2(I2,1X)) with five values, the first pass uses three. The format then ends with values
// left, so a record end follows and the walk resumes at the group with its count of 2 again,
// taking the last two.
constexpr WalkCase kWalks[] = {
    {"literals after the last value are still written", "('PI=',F9.7,'!',/)", kAll, 1,
     "'PI=' F9.7 '!' /", 0},
    {"a format without data items writes its literals", "('A',/,'B')", kAll, 0, "'A' / 'B'", 0},
    {"the walk stops at the next data item after the last value", "(I1,'x',I2,'y')", kAll, 1,
     "I1 'x'", 0},
    {"a repeated item waiting for values stops the finish", "(3I2,'z')", kAll, 2, "I2 I2", 0},
    {"restart at the beginning without a group", "(I1,I2)", kAll, 3, "I1 I2 / I1", 0},
    {"restart at the last top-level group, its repeat count included", "(I1,2(I2,1X))", kAll, 5,
     "I1 I2 1X I2 1X / I2 1X I2 1X", 0},
    {"restart at the last of two top-level groups", "(1(I1),(I2,(I3)))", kAll, 4, "I1 I2 I3 / I2",
     0},
    {"nested repeats", "(2(I1,2(A2)))", kAll, 6, "I1 A2 A2 I1 A2 A2", 0},
    {"blanks and lower case", "( i 2 , f 8 . 2 , a 3 , a , 1 x )", kAll, 4, "I2 F8.2 A3 A 1X", 0},
    {"Hollerith text keeps its blanks and commas", "(1X,5HA, B ,I1)", kAll, 1, "' A, B ' I1", 0},
    {"two apostrophes stand for one", "('it''s',1X,' ''''')", kAll, 0, "'it's  '''", 0},
    {"a restart at the beginning walks the first run again", "('a',I1,'b')", kAll, 2,
     "'a' I1 'b' / 'a' I1 'b'", 0},
    {"a restart at a group leaves the run before it", "(I1,'a',2X,(I2,'c'))", kAll, 3,
     "I1 'a  ' I2 'c' / I2 'c'", 0},
    {"a run longer than any record keeps only its count", "(I1,'ab',127X,I2)", kAll, 2,
     "I1 ...129 I2", 0},
    {"a long run of blanks alone", "(I1,100X,100X)", kAll, 1, "I1 200X", 0},
    {"the length ends the format before more text", "(F2.0)ENTER ?", 6, 1, "F2.0", 0},
    {"without a length the text ends at its parenthesis", "(F2.0)ENTER ?", kAll, 1, "F2.0", 0},
    {"eight levels of groups", "(((((((('x'))))))))", kAll, 0, "'x'", 0},
    {"nine levels of groups", "((((((((('x')))))))))", kAll, 0, "", 1281},
    {"a length that cuts the format", "(F2.0)", 4, 1, "", 1280},
    {"the text ends before its parenthesis", "(I1,", kAll, 1, "I1", 1280},
    {"no opening parenthesis", "I1", kAll, 1, "", 1280},
    {"a zero width", "(I0)", kAll, 1, "", 1280},
    {"a zero repeat count", "(0I2)", kAll, 1, "", 1280},
    {"X without its count", "(X,I1)", kAll, 1, "", 1280},
    {"F without decimals", "(F8)", kAll, 1, "", 1280},
    {"a character that starts no item", "(I1,Q)", kAll, 1, "I1", 1280},
    {"a literal without its closing apostrophe", "(I1,'abc)", kAll, 1, "I1 ''", 1280},
    {"Hollerith text running past the format", "(5Hab)", kAll, 0, "", 1280},
    {"values remain but the format has no data item", "('x')", kAll, 1, "'x'", 1280},
    {"values remain but the restart group has none", "(I1,(2X))", kAll, 2, "I1 2X / 2X", 1280},
    {"a count beyond the largest", "(99999I1)", kAll, 1, "", 1280},
    {"a group repeated without end is cut off", "(32767(32767(32767(1X))))", kAll, 1, nullptr,
     1280},
};

TEST(FormatWalker, WalksTheTable) {
  for (const WalkCase& row : kWalks) {
    SCOPED_TRACE(row.name);
    // New for each row, because the trace only grows.
    TracingActions actions;
    const int code = Walk(row, actions);
    EXPECT_EQ(code, row.errorCode);
    // The row without a trace is checked by its error code alone, which also shows that the walk
    // comes to an end.
    if (row.trace != nullptr) {
      EXPECT_EQ(actions.trace, row.trace);
    }
  }
}

// An action's error ends the walk at once and comes back unchanged.
TEST(FormatWalker, ActionErrorsStopTheWalk) {
  // Fails at the first text and accepts record ends, so the error seen below can come only from
  // Text.
  class FailingText final : public FormatActions {
   public:
    IoStatus Text(std::string_view, std::size_t, bool) override {
      return ErrorCode::OutputRecordTooLong;
    }
    IoStatus EndRecord() override { return {}; }
  } actions;
  // The literal stands before the data item, so the walker must write it while looking for I1, and
  // the first request already meets the failure.
  const ParsedFormat parsed = ParseFormat("('x',I1)");
  FormatWalker walker(parsed, actions);
  DataEdit edit;
  const IoStatus status = walker.NextDataEdit(edit);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.code(), ErrorCode::OutputRecordTooLong);
}

}  // namespace
}  // namespace dialgp
