// Runs the built dialgp with piped standard input and captures its standard output.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp::testing {

struct BinaryRun {
  std::string output;   // every byte written to standard output
  int exitStatus = -1;  // -1 unless the process exited normally
};

// Starts the dialgp binary in workingDirectory with `input` on its standard input (a pipe,
// closed after the input), and waits for it to end.
BinaryRun RunDialgp(std::string_view input, const std::filesystem::path& workingDirectory);

// A run of one of the batch commands: what it wrote to standard output and standard error.
struct CommandRun {
  std::string output;
  std::string errors;
  int exitStatus = -1;
};

// Starts the dialgp binary with `arguments` in workingDirectory, `input` on its standard
// input, and waits for it to end.
CommandRun RunDialgpCommand(const std::vector<std::string>& arguments, std::string_view input,
                            const std::filesystem::path& workingDirectory);

// The path of the dialgp binary under test.
std::filesystem::path DialgpBinary();

}  // namespace dialgp::testing
