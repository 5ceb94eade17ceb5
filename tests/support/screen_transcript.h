// Builds the bytes that a console session puts on the screen, record by record, for
// comparison with what dialgp writes: a record's line is ended only when the next record
// or a read follows, and the typed answer stands on the line below its prompt.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace dialgp::testing {

class ScreenTranscript {
 public:
  // A record whose carriage control is a blank; `shown` is what appears on the line.
  ScreenTranscript& Show(std::string_view shown) {
    if (!freshLine_) bytes_ += "\r\n";
    bytes_ += shown;
    freshLine_ = false;
    return *this;
  }
  // The user types `line` and ends it.
  ScreenTranscript& Answer(std::string_view line) {
    if (!freshLine_) bytes_ += "\r\n";
    bytes_ += line;
    bytes_ += "\r\n";
    freshLine_ = true;
    return *this;
  }
  ScreenTranscript& Stop() {
    if (!freshLine_) bytes_ += "\r\n";
    bytes_ += "Stop - Program terminated.\r\n";
    return *this;
  }
  // The run-time error report up to its location line, which the test matches apart.
  ScreenTranscript& ReportStart(std::string_view message, std::string_view codeAndStatus) {
    bytes_ += "\r\n? Error: ";
    bytes_ += message;
    bytes_ += "\r\n  Error Code";
    bytes_ += codeAndStatus;
    bytes_ += "\r\n";
    return *this;
  }
  // End of console input at a read: the read ends the open line, then the report follows.
  ScreenTranscript& EndOfInput() {
    if (!freshLine_) bytes_ += "\r\n";
    return ReportStart("Operation error in file USER", " 1298, Status  0003");
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool freshLine_ = true;  // the first record of the run writes nothing before its text
};

// The run ended with the run-time error report that `screen` ends with: the output holds the
// screen's bytes and then the location line, whose values are the program's own.
inline void ExpectEndsWithReport(const std::string& output, const ScreenTranscript& screen) {
  ASSERT_GE(output.size(), screen.bytes().size()) << output;
  EXPECT_EQ(output.substr(0, screen.bytes().size()), screen.bytes());
  const std::string rest = output.substr(screen.bytes().size());
  const std::string_view layout = "PC = hhhh: hhhh; SS = hhhh, FP = hhhh, SP = hhhh\r\n";
  ASSERT_EQ(rest.size(), layout.size()) << rest;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] == 'h') {
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(rest[i]))) << rest;
    } else {
      EXPECT_EQ(layout[i], rest[i]) << rest;
    }
  }
}

}  // namespace dialgp::testing
