// Fakes of the platform for in-process tests: a console that takes a scripted input and
// records every byte written, in-memory text files, and an end of the run that unwinds back
// to the test instead of ending the process.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "recordio/platform.h"

namespace dialgp::testing {

// Thrown by the fake end of the run; caught only by RunInProcess.
struct RunEnded {};

// What the screen shows of a line read: the line followed by CR LF, as piped input is
// echoed, or only the CR LF, so that the screen holds the program's own output alone.
enum class TypedLineEcho { LineAndEnd, EndOnly };

// Reads lines from `input` as piped standard input is read (LF or CR LF ends a line, a last
// line without an end still counts) and echoes each line read, so that `output()` holds the
// bytes of the screen.
class FakeConsole final : public ConsoleDevice {
 public:
  explicit FakeConsole(std::string input, TypedLineEcho echo = TypedLineEcho::LineAndEnd)
      : input_(std::move(input)), echo_(echo) {}
  LineRead ReadLine(std::string& line, std::size_t limit) override;
  void SkipRestOfLine() override;
  void Write(std::string_view bytes) override { output_.append(bytes); }
  void Flush() override {}
  const std::string& output() const { return output_; }
  int reads() const { return reads_; }

 private:
  std::string input_;
  TypedLineEcho echo_;
  std::size_t position_ = 0;
  std::string_view restOfLine_;  // of a cut line, in input_
  std::string output_;
  int reads_ = 0;
};

// Files by exact name, each the full text of the file.
class FakeFileSystem final : public FileSystem {
 public:
  FakeFileSystem() = default;
  explicit FakeFileSystem(std::map<std::string, std::string, std::less<>> files)
      : files_(std::move(files)) {}
  void Add(std::string name, std::string contents) {
    files_[std::move(name)] = std::move(contents);
  }
  std::unique_ptr<TextFileSource> Open(std::string_view name) override;

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

// The number of lines a console input holds, counted as FakeConsole cuts them.
int CountConsoleLines(std::string_view input);

struct InProcessRun {
  std::string output;  // the screen's bytes
  bool ended = false;  // the run ended through the stop or the report
  int reads = 0;       // console reads made
};

// Connects a fresh platform with the console input and the files, runs `body` (for example
// RunProgram) until it returns or the run ends, and returns what the screen shows.
InProcessRun RunInProcess(const std::function<void()>& body, std::string consoleInput,
                          FakeFileSystem files = FakeFileSystem());

}  // namespace dialgp::testing
