// One in-process run of the record facility or of the whole dialogue under a fuzzer: a
// console that takes its lines from the fuzz input, in-memory transmitter files, and an end
// of the run that returns to the fuzzer instead of ending the process.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "recordio/platform.h"
#include "tests/support/fake_platform.h"

namespace dialgp::fuzz {

// Reads lines as piped standard input is read (LF or CR LF ends a line, a last line without
// an end still counts). In place of the typed text it shows only the line end that follows
// it, so that the screen holds the program's own output with its line structure intact.
class ScriptedConsole final : public ConsoleDevice {
 public:
  explicit ScriptedConsole(std::string_view input) : input_(input) {}
  bool ReadLine(std::string& line) override;
  void Write(std::string_view bytes) override { output_.append(bytes); }
  void Flush() override {}
  const std::string& output() const { return output_; }
  int reads() const { return reads_; }

 private:
  std::string_view input_;
  std::size_t position_ = 0;
  std::string output_;
  int reads_ = 0;
};

// The number of lines a console input holds, counted as ScriptedConsole cuts them.
int CountInputLines(std::string_view input);

struct FuzzRun {
  std::string output;  // the screen's bytes, typed text left out
  bool ended = false;  // the run ended through the stop or the report
  int reads = 0;       // console reads made
};

// Connects the scripted console and the files and runs `body` until it returns or the run
// ends; `body` may look at the screen so far.
FuzzRun RunFuzzed(const std::function<void(const ScriptedConsole&)>& body,
                  std::string_view consoleInput, testing::FakeFileSystem& files);

}  // namespace dialgp::fuzz
