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

// The console of a fuzzed run shows only the line end after a typed line, so that the
// screen holds the program's own output with its line structure intact.
using ScriptedConsole = testing::FakeConsole;
using testing::CountConsoleLines;

struct FuzzRun {
  std::string output;  // the screen's bytes, typed text left out
  bool ended = false;  // the run ended through the stop or the report
  int reads = 0;       // console reads made
};

// Connects the scripted console and the files and runs `body` until it returns or the run
// ends; `body` may look at the screen so far.
// A property a fuzz target holds is broken: says which on standard error and aborts, so that
// the fuzzer keeps the input.
[[noreturn]] void Fault(const char* what);

FuzzRun RunFuzzed(const std::function<void(const ScriptedConsole&)>& body,
                  std::string_view consoleInput, testing::FakeFileSystem& files);

}  // namespace dialgp::fuzz
