// The marks of a calibration: positions known from the chart, with the readings observed
// there, read once before the rows, with the same CSV reader and position parsing as the
// commands, and each mark's offsets (observed less computed readings) on its chain and pairs.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "rows/batch_options.h"
#include "stations/chain_catalog.h"
#include "rows/row_conversion.h"

namespace dialgp {

struct KnownMark {
  const PreparedChain* chain = nullptr;  // the chain and pairs its readings are of
  GeoPosition place;                     // degrees, north and east positive
  PairOffsets offsets{};                 // microseconds, observed less computed, per pair
  std::int64_t line = 0;                 // the list's line it stands on
};

struct KnownMarks {
  // False when the list cannot be used at all (no header, a missing column, an input that
  // stops being CSV): `message` says why.
  bool ok = false;
  std::string message;
  std::vector<KnownMark> marks;
  // "KNOWN.csv:7: lat: ...; left out of the calibration": a row that could not be read.
  std::vector<std::string> notes;
};

// The marks of a list with the columns lat, lon, td1 and td2 (per row gri, pair1 and pair2
// overriding --chain and --pairs), as `dialgp calibrate` reads it; `inputName` names the list
// in the messages.
KnownMarks ReadKnownMarks(std::istream& input, const std::string& inputName,
                          const BatchOptions& options, ChainCatalog& catalog);

}  // namespace dialgp
