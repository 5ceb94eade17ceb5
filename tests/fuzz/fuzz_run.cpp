// In-process runs under a fuzzer.
#include "tests/fuzz/fuzz_run.h"

#include <cstdio>
#include <cstdlib>

namespace dialgp::fuzz {

void Fault(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

namespace {

// Thrown by the end of a fuzzed run; caught only by RunFuzzed.
struct FuzzRunEnded {};

[[noreturn]] void EndFuzzedRun() { throw FuzzRunEnded{}; }

}  // namespace

FuzzRun RunFuzzed(const std::function<void(const ScriptedConsole&)>& body,
                  std::string_view consoleInput, testing::FakeFileSystem& files) {
  ScriptedConsole console(std::string(consoleInput), testing::TypedLineEcho::EndOnly);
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
