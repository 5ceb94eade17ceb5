// The properties every screen of a fuzzed run must have, checked after the run; a broken one
// aborts the process so that the fuzzer keeps the input that broke it.
#pragma once

#include <cstddef>
#include <string_view>

#include "tests/fuzz/fuzz_run.h"

namespace dialgp::fuzz {

// The widest screen line a formatted record can show: its 128-character buffer less the
// carriage-control character.
inline constexpr std::size_t kFormattedLineLimit = 127;
// The widest line of a list-directed text record: 80 columns less the carriage control.
inline constexpr std::size_t kListLineLimit = 79;

// Aborts with the name of the broken property and the screen when `holds` is false.
void Require(bool holds, std::string_view property, std::string_view screen);

// The line structure: every LF follows a CR, except the second LF of the CR LF LF that
// leaves an empty line; the screen ends with CR LF; no stretch between CR and LF bytes is
// wider than `lineLimit`.
void CheckLineStructure(std::string_view screen, std::size_t lineLimit);

// The end of the run: it ended through the stop or the run-time error report, that is the
// last thing on the screen, and no more console reads were made than the input has lines,
// plus the one that met the end of the input.
void CheckRunEnd(const FuzzRun& run, int inputLines);

// No word of the screen is a text that a NaN or an infinity prints as ("nan", "inf",
// "infinity", any case); words such as "information" are not numbers and do not count.
void CheckNoNonNumberText(std::string_view screen);

}  // namespace dialgp::fuzz
