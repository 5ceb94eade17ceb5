// The errors of record statements (a class and a code), the run-time error report and the
// stop: the two ways in which a run ends, both with exit status 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace dialgp {

// Error classes; the number is shown in the report's status, the text in its message.
enum class ErrorClass : std::int32_t {
  None = 0,  // no status part in the report (floating-point faults)
  HardData = 1,
  DeviceName = 2,
  Operation = 3,
  FileSystem = 4,
  DeviceOffline = 5,
  LostFile = 6,
  FileName = 7,
  DeviceFull = 8,
  UnknownDevice = 9,
  FileNotFound = 10,
  ProtectedFile = 11,
  FileInUse = 12,
  FileNotOpen = 13,
  DataFormat = 14,
  LineTooLong = 15,
  Blocking = 16,
  ListDirected = 17,
};

// The class text that opens the report's message, e.g. "Data format".
std::string_view ErrorClassText(ErrorClass errorClass);

// Error codes that the record facility raises, each with its class.
enum class ErrorCode : std::int32_t {
  FileNotFound = 1004,                // "File not found"
  RealFieldInvalid = 1236,            // "Data format": real field not a valid real (or overflows)
  FieldTooLong = 1251,                // "Data format": over 36 (I) or 40 (F) collected characters
  ReadAfterEndOfFile = 1255,          // "Operation": statement on a file unit at its end of file
  UnitNotOpen = 1256,                 // "File not open": statement on a unit never opened
  OperationNotForUnit = 1257,         // "Operation": write to a file unit (files are read only),
                                      //   or OpenUnit on the console unit
  OutputRecordTooLong = 1263,         // "Line too long": formatted record over its 128 characters
  ConsoleLineTooLong = 1273,          // "Data format": console line over 132 characters
  IntegerFieldInvalid = 1274,         // "Data format": not a sign and digits, or out of range
  FormatInvalid = 1280,               // "Data format": format text with a character that starts no
                                      //   item, a zero width or count, X without its count, a
                                      //   literal on input, no closing parenthesis within its
                                      //   length, or values left but no data item to take them
  FormatNestingTooDeep = 1281,        // "Data format": groups nested more than 8 levels deep
  ItemDoesNotMatchDescriptor = 1282,  // "Data format": I with a non-integer item, F with a
                                      //   non-real, A with a non-character
  EndOfFile = 1298,                   // "Operation": end of file without an end-of-file branch
};

// The class that an error code belongs to.
ErrorClass ErrorClassOf(ErrorCode code);

// Floating-point faults that a computation can report; codes are 2000 and above.
enum class FloatingPointFault : std::int32_t {
  DivisionByZero = 2000,
  Overflow = 2001,
  InvalidOperation = 2002,
};

// Writes the run-time error report straight to the console and ends the run with exit
// status 0. errorClass None writes no status part.
[[noreturn]] void ReportRunError(std::string_view message, std::int32_t code,
                                 ErrorClass errorClass);

// Reports a floating-point fault of a computation (message naming the fault, no status).
[[noreturn]] void ReportFloatingPointFault(FloatingPointFault fault);

// Ends the open console line if the last console action was output, writes
// "Stop - Program terminated." and ends the run with exit status 0.
[[noreturn]] void StopProgram();

}  // namespace dialgp
