// The program driver: banner, station setup, chain precomputation and the menu.
#pragma once

namespace dialgp {

// Runs the whole dialogue; ends the run through the stop or the run-time error report and
// never returns.
[[noreturn]] void RunProgram();

}  // namespace dialgp
