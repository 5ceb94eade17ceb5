// The run-time error report, the report of floating-point faults and the stop.
#include "recordio/io_error.h"

#include <array>
#include <cstddef>
#include <string>

#include "recordio/console.h"
#include "recordio/facility.h"
#include "recordio/statement_error.h"

namespace dialgp {
namespace {

// Appends a blank and the value in 4 upper-case hexadecimal digits (class 14 is " 000E").
void AppendHexField(std::string& text, std::uint32_t value) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  text.push_back(' ');
  for (int shift = 12; shift >= 0; shift -= 4) {
    text.push_back(kHexDigits[(value >> static_cast<unsigned>(shift)) & 0xFu]);
  }
}

// Appends the value in decimal right-justified in `width` columns (wider if it needs more).
void AppendDecimalField(std::string& text, std::int32_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) text.append(width - digits.size(), ' ');
  text.append(digits);
}

// The location line stands for the place of the failing statement and the machine stack;
// this program has neither in that form, so every value is zero.
constexpr std::string_view kLocationLine = "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000";

}  // namespace

void ReportRunError(std::string_view message, std::int32_t code, ErrorClass errorClass) {
  std::string report = "\r\n? Error: ";
  report.append(message);
  report.append("\r\n  Error Code");
  AppendDecimalField(report, code, 5);
  if (errorClass != ErrorClass::None) {
    report.append(", Status ");
    AppendHexField(report, static_cast<std::uint32_t>(errorClass));
  }
  report.append("\r\n");
  report.append(kLocationLine);
  report.append("\r\n");
  WriteConsoleBytes(report);
  EndRun();
}

void ReportStatementError(ErrorCode code, std::string_view fileName) {
  const ErrorClass errorClass = ErrorClassOf(code);
  std::string message(ErrorClassText(errorClass));
  message.append(" error in file ");
  const std::size_t end = fileName.find_last_not_of(' ');
  if (end != std::string_view::npos) message.append(fileName.substr(0, end + 1));
  ReportRunError(message, static_cast<std::int32_t>(code), errorClass);
}

void ReportFloatingPointFault(FloatingPointFault fault) {
  std::string_view message = "Floating point fault";
  switch (fault) {
    case FloatingPointFault::DivisionByZero:
      message = "Floating point division by zero";
      break;
    case FloatingPointFault::Overflow:
      message = "Floating point overflow";
      break;
    case FloatingPointFault::InvalidOperation:
      message = "Floating point invalid operation";
      break;
  }
  ReportRunError(message, static_cast<std::int32_t>(fault), ErrorClass::None);
}

void StopProgram() {
  // After console input the cursor already stands on a fresh line.
  EndOpenConsoleLine();
  WriteConsoleBytes("Stop - Program terminated.\r\n");
  EndRun();
}

}  // namespace dialgp
