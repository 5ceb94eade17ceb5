// Reads the error code back from the run-time error report on a screen.
#pragma once

#include <string>

namespace dialgp::testing {

// The code of the report's "  Error Code" line, or 0 if the screen shows no report.
inline int ReportedCode(const std::string& screen) {
  const std::string heading = "\r\n  Error Code";
  const std::size_t at = screen.find(heading);
  if (at == std::string::npos) return 0;
  return std::stoi(screen.substr(at + heading.size(), 5));
}

}  // namespace dialgp::testing
