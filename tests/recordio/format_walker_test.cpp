// The format walker against a fake record that traces what each item did.
#include "recordio/format_walker.h"

#include <gtest/gtest.h>

#include <string>

#include "recordio/record_io.h"

namespace dialgp {
namespace {

// Records the walk as text: literals quoted, "nX", "/", and each data item given.
class TracingActions final : public FormatActions {
 public:
  IoStatus Literal(std::string_view text) override {
    // The pieces of a literal cut at doubled apostrophes come back as one text.
    if (!trace.empty() && trace.back() == '\'' && lastWasLiteral_) {
      trace.pop_back();
    } else {
      Separate();
      trace += '\'';
    }
    trace.append(text);
    trace += '\'';
    lastWasLiteral_ = true;
    return {};
  }
  IoStatus SkipColumns(int count) override {
    Separate();
    trace += std::to_string(count) + "X";
    lastWasLiteral_ = false;
    return {};
  }
  IoStatus EndRecord() override {
    Separate();
    trace += "/";
    lastWasLiteral_ = false;
    return {};
  }
  void Data(const DataEdit& edit) {
    Separate();
    trace += edit.descriptor;
    if (edit.width != 0) trace += std::to_string(edit.width);
    if (edit.descriptor == 'F') {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "." + std::string.
      trace += '.';
      trace += std::to_string(edit.decimals);
    }
    lastWasLiteral_ = false;
  }

  std::string trace;

 private:
  void Separate() {
    if (!trace.empty()) trace += ' ';
  }
  bool lastWasLiteral_ = false;
};

struct WalkCase {
  const char* name;
  std::string_view format;
  std::size_t length;
  int values;         // data items asked for, then Finish
  const char* trace;  // expected walk; nullptr: not checked
  int errorCode;      // 0, or the code of the format error met
};

// Asks for `values` data items, then finishes the walk; returns the first error's code.
int Walk(const WalkCase& row, TracingActions& actions) {
  FormatWalker walker(row.format, row.length, actions);
  for (int i = 0; i < row.values; ++i) {
    DataEdit edit;
    const IoStatus status = walker.NextDataEdit(edit);
    if (!status.ok()) return static_cast<int>(status.code());
    actions.Data(edit);
  }
  const IoStatus status = walker.Finish();
  return status.ok() ? 0 : static_cast<int>(status.code());
}

constexpr std::size_t kAll = kToMatchingParenthesis;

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
    {"Hollerith text keeps its blanks and commas", "(1X,5HA, B ,I1)", kAll, 1, "1X 'A, B ' I1", 0},
    {"two apostrophes stand for one", "('it''s',1X,' ''''')", kAll, 0, "'it's' 1X ' '''", 0},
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
    {"a literal without its closing apostrophe", "(I1,'abc)", kAll, 1, "I1", 1280},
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
    TracingActions actions;
    const int code = Walk(row, actions);
    EXPECT_EQ(code, row.errorCode);
    if (row.trace != nullptr) {
      EXPECT_EQ(actions.trace, row.trace);
    }
  }
}

// An action's error ends the walk at once and comes back unchanged.
TEST(FormatWalker, ActionErrorsStopTheWalk) {
  class FailingLiteral final : public FormatActions {
   public:
    IoStatus Literal(std::string_view) override { return ErrorCode::OutputRecordTooLong; }
    IoStatus SkipColumns(int) override { return {}; }
    IoStatus EndRecord() override { return {}; }
  } actions;
  FormatWalker walker("('x',I1)", kAll, actions);
  DataEdit edit;
  const IoStatus status = walker.NextDataEdit(edit);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.code(), ErrorCode::OutputRecordTooLong);
}

}  // namespace
}  // namespace dialgp
