// One row's outcome in a list's conversion: what its converter found and its writer shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "chain/pair_stations.h"
#include "fix/fix_accuracy.h"
#include "fix/least_squares_fix.h"
#include "geodesy/geo_position.h"
#include "rows/row_conversion.h"
#include "rows/target_readings.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// One row's outcome, as the output shows it.
struct RowResult {
  enum class Status { Converted, NoFix, Outside, Error };
  Status status = Status::Error;
  std::string message;
  double latitude = 0.0;  // fix: the fix; others: the input position
  double longitude = 0.0;
  // fix and retd: the row's readings (as completed); readings: those computed at the position.
  PairReadings readings{};
  PairOffsets offsets{};  // calibrate: the observed readings less those computed
  std::int32_t passes = 0;
  const PreparedChain* chain = nullptr;  // the chain converted on
  bool ambiguous = false;                // fix: more than one crossing, none chosen by a start
  bool outlier = false;                  // calibrate: offsets far outside the others'
  bool hasAccuracy = false;
  FixAccuracy accuracy;
  bool hasAlternative = false;  // fix: another crossing within reception
  GeoPosition alternative;
  bool chainChosen = false;  // --chain auto chose the chain and pairs
  std::optional<double> calibrationKm;  // fix --calibration: to the nearest known mark used
  // --complete-readings: each completed reading named ("td1 627.58 read as 14627.58").
  std::string completion;
  bool hasTarget = false;    // retd: the fix read on the target chain and pairs
  TargetReadings target;
  // A run of three to five readings: the row's pairs, its readings (readings: those at the
  // position), which were given and, with a fix of its own, their residuals.
  const ReadingChain* pairs = nullptr;
  std::array<double, kMostReadings> allReadings{};
  ReadingSet given = 0;
  bool hasResiduals = false;
  std::array<double, kMostReadings> residuals{};
  bool readingLeftOut = false;  // fix: a reading named off and left out
};

// "9960 W/X": a chain and its pairs' secondaries.
inline std::string ChainText(const PreparedChain& chain) {
  return std::to_string(chain.gri) + " " + chain.letters[0] + "/" + chain.letters[1];
}

}  // namespace dialgp
