// Fakes of the platform for in-process tests.
#include "tests/support/fake_platform.h"

#include <utility>

namespace dialgp::testing {
namespace {

// Cuts the next line from text at position, as lines of piped input or of a text file are
// cut: LF ends a line, a CR before it is dropped, a last line without an end still counts.
bool NextLine(const std::string& text, std::size_t& position, std::string& line) {
  if (position >= text.size()) return false;
  std::size_t end = text.find('\n', position);
  std::size_t next = end == std::string::npos ? text.size() : end + 1;
  if (end == std::string::npos) end = text.size();
  line.assign(text, position, end - position);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  position = next;
  return true;
}

class FakeTextFile final : public TextFileSource {
 public:
  explicit FakeTextFile(std::string text) : text_(std::move(text)) {}
  bool ReadLine(std::string& line) override { return NextLine(text_, position_, line); }
  void Rewind() override { position_ = 0; }

 private:
  std::string text_;
  std::size_t position_ = 0;
};

[[noreturn]] void EndFakeRun() { throw RunEnded{}; }

}  // namespace

bool FakeConsole::ReadLine(std::string& line) {
  ++reads_;
  if (!NextLine(input_, position_, line)) return false;
  output_.append(line);
  output_.append("\r\n");
  return true;
}

std::unique_ptr<TextFileSource> FakeFileSystem::Open(std::string_view name) {
  auto found = files_.find(name);
  if (found == files_.end()) return nullptr;
  return std::make_unique<FakeTextFile>(found->second);
}

InProcessRun RunInProcess(const std::function<void()>& body, std::string consoleInput,
                          FakeFileSystem files) {
  FakeConsole console(std::move(consoleInput));
  ConnectPlatform(Platform{&console, &files, &EndFakeRun});
  InProcessRun run;
  try {
    body();
  } catch (const RunEnded&) {
    run.ended = true;
  }
  run.output = console.output();
  run.reads = console.reads();
  return run;
}

}  // namespace dialgp::testing
