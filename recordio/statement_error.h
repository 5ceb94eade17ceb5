// The report of an error that a record statement met and that no branch takes.
#pragma once

#include <string_view>

#include "recordio/io_error.h"

namespace dialgp {

// Reports the error with the message: class text, " error in file ", the unit's file name
// (trailing blanks removed), e.g. "Data format error in file USER"; then ends the run.
[[noreturn]] void ReportStatementError(ErrorCode code, std::string_view fileName);

}  // namespace dialgp
