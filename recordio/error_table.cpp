// The fixed table of error classes (their report texts) and the class of every error code
// that the record facility raises.
#include <array>
#include <cstddef>
#include <string_view>

#include "recordio/io_error.h"

namespace dialgp {
namespace {

// Indexed by the class number; class 0 has no text (its report shows no status).
constexpr std::array<std::string_view, 18> kClassTexts = {
    "",                // 0
    "Hard data",       // 1
    "Device name",     // 2
    "Operation",       // 3
    "File system",     // 4
    "Device offline",  // 5
    "Lost file",       // 6
    "File name",       // 7
    "Device full",     // 8
    "Unknown device",  // 9
    "File not found",  // 10
    "Protected file",  // 11
    "File in use",     // 12
    "File not open",   // 13
    "Data format",     // 14
    "Line too long",   // 15
    "Blocking",        // 16
    "List directed",   // 17
};
static_assert(kClassTexts.size() == static_cast<std::size_t>(ErrorClass::ListDirected) + 1);

}  // namespace

std::string_view ErrorClassText(ErrorClass errorClass) {
  auto index = static_cast<std::size_t>(errorClass);
  return index < kClassTexts.size() ? kClassTexts[index] : std::string_view();
}

ErrorClass ErrorClassOf(ErrorCode code) {
  switch (code) {
    case ErrorCode::FileNotFound:
      return ErrorClass::FileNotFound;
    case ErrorCode::ReadAfterEndOfFile:
    case ErrorCode::OperationNotForUnit:
    case ErrorCode::EndOfFile:
      return ErrorClass::Operation;
    case ErrorCode::UnitNotOpen:
      return ErrorClass::FileNotOpen;
    case ErrorCode::OutputRecordTooLong:
      return ErrorClass::LineTooLong;
    case ErrorCode::RealFieldInvalid:
    case ErrorCode::FieldTooLong:
    case ErrorCode::ConsoleLineTooLong:
    case ErrorCode::IntegerFieldInvalid:
    case ErrorCode::FormatInvalid:
    case ErrorCode::FormatNestingTooDeep:
    case ErrorCode::ItemDoesNotMatchDescriptor:
      return ErrorClass::DataFormat;
  }
  return ErrorClass::DataFormat;
}

}  // namespace dialgp
