// The writer of CSV output: one record per line, LF line ends, the fields separated by commas
// (or by the semicolons or tabs of the list read), a field quoted (its quotes doubled) only
// when it holds the separator, a quote, a CR or an LF, or begins or ends with a blank (a space
// or a tab); and the one field of a record that has only one, when it is empty, since an empty
// line is no record.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dialgp {

// Appends one field to `out`, quoted as the rule above says.
void AppendCsvField(std::string& out, std::string_view field, char separator = ',');

// Appends one record and its LF to `out`.
void AppendCsvRecord(std::string& out, std::span<const std::string_view> fields,
                     char separator = ',');

}  // namespace dialgp
