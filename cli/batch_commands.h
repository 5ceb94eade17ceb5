// The batch commands of dialgp: whole lists of readings or positions converted in one run
// (`dialgp fix`, `dialgp readings`, `dialgp calibrate`, `dialgp chains`, `dialgp coverage`),
// and the import of a station table into the transmitter files (`dialgp stations import`).
#pragma once

namespace dialgp {

// Runs the command named on the command line and returns the process's exit status: 0 when
// every row was converted (or found no fix), 1 when some row could not be converted, 2 for a
// usage error or an input that cannot be used at all.
int RunBatch(int argc, const char* const* argv);

}  // namespace dialgp
