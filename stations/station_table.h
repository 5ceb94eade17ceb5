// The station table a user imports: CSV with a header, one station a row, positions on
// WGS 84 and the delays the operator published.
//
//   gri,letter,lat,lon,coding_delay,emission_delay,name
//   8000,M,53 07 50.6 N,34 54 44.8 E,,,Karachev
//   8000,W,61 45 32.4 N,33 41 40.4 E,10000,13217.21,Petrozavodsk
//
// Columns: gri, letter (M for the master), lat, lon (decimal degrees north and east, or
// degrees, minutes and seconds text), coding_delay and/or emission_delay (microseconds); the
// optional chain (a chain's name: one GRI may name two chains of different eras), name,
// source and datum_note are carried into nothing but the summary.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "stations/station_chain.h"

namespace dialgp {

// A line of the table and what is said about it.
struct TableNote {
  std::int64_t line = 0;
  std::string text;
};

struct StationTable {
  std::vector<StationChain> chains;  // in the order the table first names them
  // Rows left out, and why: a station the table only names (no letter, no position, a
  // position given coarser than a second, a secondary without delays).
  std::vector<TableNote> skippedRows;
  // Chains left out, and why: the master is left out, or every secondary is.
  std::vector<TableNote> skippedChains;
  // Faults that refuse the whole table: an unknown column, a chain with rows but no master
  // row, two masters, a letter twice, a GRI, position or delay that does not read, two chains
  // of one GRI, delays that disagree with the baseline delay.
  std::vector<TableNote> faults;
};

StationTable ReadStationTable(std::istream& input);

}  // namespace dialgp
