// A batch command run in the source tree's data/ folder, on the shipped transmitter files.
// Header-only: DIALGP_SOURCE_DIR is each test program's own definition.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace dialgp::testing {

inline CommandRun RunBatchOnShippedChains(const std::vector<std::string>& arguments,
                                          const std::string& input) {
  return RunDialgpCommand(arguments, input, std::filesystem::path(DIALGP_SOURCE_DIR) / "data");
}

}  // namespace dialgp::testing
