// Fakes of the platform for in-process tests.
#include "tests/support/fake_platform.h"

#include <utility>

namespace dialgp::testing {
namespace {

// Cuts the next line from text at position, as lines of piped input or of a text file are
// cut: LF ends a line, a CR before it is dropped, a last line without an end still counts.
bool NextLine(std::string_view text, std::size_t& position, std::string_view& line) {
  // A line's end moves position past its LF, so "a\n" gives one line and then false, with no empty
  // line after it; empty text gives none.
  if (position >= text.size()) return false;
  std::size_t end = text.find('\n', position);
  const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(position, end - position);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  position = next;
  return true;
}

class FakeTextFile final : public TextFileSource {
 public:
  explicit FakeTextFile(std::string text) : text_(std::move(text)) {}
  bool ReadLine(std::string& line, std::size_t limit) override {
    std::string_view text;
    if (!NextLine(text_, position_, text)) return false;
    // The part beyond limit is lost to the caller, as position_ already stands at the next line;
    // FakeConsole keeps that part instead.
    line.assign(text.substr(0, limit));
    return true;
  }
  void Rewind() override { position_ = 0; }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

// Throwing keeps the caller from running on after the end, and unwinds to the catch in
// RunInProcess.
[[noreturn]] void EndFakeRun() { throw RunEnded{}; }

}  // namespace

LineRead FakeConsole::ReadLine(std::string& line, std::size_t limit) {
  // Counted before the input is tried, so a read that meets the end of input counts too.
  ++reads_;
  std::string_view typed;
  if (!NextLine(input_, position_, typed)) return LineRead::EndOfInput;
  // With limit 4, "1234" is whole; "12345" gives "1234" and Cut, leaves "5" in restOfLine_, and
  // has its CR LF held back until SkipRestOfLine.
  const bool whole = typed.size() <= limit;
  line.assign(typed.substr(0, limit));
  restOfLine_ = whole ? std::string_view() : typed.substr(limit);
  if (echo_ == TypedLineEcho::LineAndEnd) output_.append(line);
  if (!whole) return LineRead::Cut;
  output_.append("\r\n");
  return LineRead::Whole;
}

void FakeConsole::SkipRestOfLine() {
  if (echo_ == TypedLineEcho::LineAndEnd) output_.append(restOfLine_);
  output_.append("\r\n");
  restOfLine_ = {};
}

int CountConsoleLines(std::string_view input) {
  int lines = 0;
  std::size_t position = 0;
  std::string_view line;
  while (NextLine(input, position, line)) ++lines;
  return lines;
}

std::unique_ptr<TextFileSource> FakeFileSystem::Open(std::string_view name) {
  auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  // Each open gets its own copy of the text and starts at its first line.
  return std::make_unique<FakeTextFile>(found->second);
}

InProcessRun RunInProcess(const std::function<void()>& body, std::string consoleInput,
                          FakeFileSystem files) {
  FakeConsole console(std::move(consoleInput));
  // The platform is given pointers to locals of this call, so body must do all its console and
  // file work before it returns.
  ConnectPlatform(Platform{&console, &files, &EndFakeRun});
  InProcessRun run;
  try {
    body();
  } catch (const RunEnded&) {
    run.ended = true;
  }
  // Reached after a normal return and after RunEnded alike, so output written before the end is
  // kept.
  run.output = console.output();
  run.reads = console.reads();
  return run;
}

}  // namespace dialgp::testing
