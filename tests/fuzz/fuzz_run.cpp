// In-process runs under a fuzzer.
#include "tests/fuzz/fuzz_run.h"

namespace dialgp::fuzz {
namespace {

// Thrown by the end of a fuzzed run; caught only by RunFuzzed.
struct FuzzRunEnded {};

[[noreturn]] void EndFuzzedRun() { throw FuzzRunEnded{}; }

// Cuts the next line at position: LF ends it, a CR before the LF is dropped, a last line
// without an end still counts.
bool NextLine(std::string_view text, std::size_t& position, std::string_view& line) {
  if (position >= text.size()) return false;
  std::size_t end = text.find('\n', position);
  const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(position, end - position);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  position = next;
  return true;
}

}  // namespace

bool ScriptedConsole::ReadLine(std::string& line) {
  ++reads_;
  std::string_view typed;
  if (!NextLine(input_, position_, typed)) return false;
  line.assign(typed);
  output_.append("\r\n");
  return true;
}

int CountInputLines(std::string_view input) {
  int lines = 0;
  std::size_t position = 0;
  std::string_view line;
  while (NextLine(input, position, line)) ++lines;
  return lines;
}

FuzzRun RunFuzzed(const std::function<void(const ScriptedConsole&)>& body,
                  std::string_view consoleInput, testing::FakeFileSystem& files) {
  ScriptedConsole console(consoleInput);
  ConnectPlatform(Platform{&console, &files, &EndFuzzedRun});
  FuzzRun run;
  try {
    body(console);
  } catch (const FuzzRunEnded&) {
    run.ended = true;
  }
  run.output = console.output();
  run.reads = console.reads();
  return run;
}

}  // namespace dialgp::fuzz
