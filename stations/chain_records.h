// The records of one chain in one datum's transmitter file: positions converted from WGS 84,
// coding delays from the published ones or worked back from the emission delays.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "stations/station_chain.h"

namespace dialgp {

// How a secondary's coding delay came about on a datum.
struct SecondaryDelays {
  char letter = ' ';
  std::optional<double> givenCodingDelay;    // microseconds
  std::optional<double> givenEmissionDelay;  // microseconds
  double baselineDelay = 0.0;  // master to secondary, as the chain precomputation finds it
  double codingDelay = 0.0;    // the value written
};

struct DatumRecords {
  std::string text;  // the records, master first, CR LF each; empty when none goes in the file
  std::vector<SecondaryDelays> delays;  // each secondary written, in the records' order
  // How the positions were brought to the datum, for the summary: each way once, with the
  // letters of the stations it brought.
  struct Conversion {
    std::string how;
    std::string letters;
  };
  std::vector<Conversion> conversions;
  // The stations left out of this file and why (outside the datum's area of use).
  std::vector<std::string> notes;

  // The records written: the master and its secondaries, or none.
  std::size_t Records() const { return delays.empty() ? 0 : 1 + delays.size(); }
};

// A fault of one station of a chain: its line in the table and what is wrong.
struct StationFault {
  std::int64_t line = 0;
  std::string text;
};

// The first fault of the chain's delays, checked with the positions as given (WGS 84): a
// secondary whose given coding and emission delays disagree with the baseline delay by more
// than 1 us, or whose emission delay leaves no coding delay of 0 to 99999 us. A typo or a
// position on another datum is far likelier than a real microsecond. nullopt when none.
std::optional<StationFault> DelayFault(const StationChain& chain);

// The chain's records on the datum: the master, then the secondaries in the chain's order.
// A secondary's coding delay is the given one, else the emission delay less the baseline
// delay on this datum, rounded to the whole microsecond the record holds. A published
// emission delay is written after the record. On NAD 27 a station outside the datum's area
// of use is left out, and the whole chain when that is the master or all but one secondary
// (a fix takes two). The records carry the stations' and the chain's names. The chain must
// have passed DelayFault.
DatumRecords BuildDatumRecords(const StationChain& chain, const Datum& datum);

}  // namespace dialgp
