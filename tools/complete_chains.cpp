// Selection of the complete chains of the station table.
#include "tools/complete_chains.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "chain/hemisphere.h"

namespace dialgp::tools {
namespace {

// Turns the text rows of the station table into numeric chains and keeps only the complete ones.
// SelectCompleteChains first groups pointers to the qualifying rows by GRI and chain name, then
// converts a group through ReadStation, ReadAngle and ReadNumber once it has a master and two
// secondaries. Because numbers are parsed only at that point, a malformed number in a row that is
// left out throws nothing. Fail puts the station into the error text, and one such error ends the
// whole selection.
[[noreturn]] void Fail(const StationRow& row, std::string_view what) {
  throw std::runtime_error(row.gri + " " + row.letter + " " + row.stationName + ": " +
                           std::string(what));
}

double ReadNumber(const StationRow& row, const std::string& text) {
  std::size_t used = 0;
  double value = 0.0;
  try {
    value = std::stod(text, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  // stod stops at the first character it cannot use, so the whole text must be consumed: "12.5x"
  // gives used 4 against a size of 5 and fails. Empty text and a value beyond double's range
  // arrive here with used at 0, through the logic_error handler.
  if (used == 0 || used != text.size()) Fail(row, "not a number: " + text);
  return value;
}

std::optional<double> ReadOptionalNumber(const StationRow& row, const std::string& text) {
  if (text.empty()) return std::nullopt;
  return ReadNumber(row, text);
}

// Seconds written with at least one decimal give the position to 0.1 arc-second or better.
bool HasPrecisePosition(const StationRow& row) {
  // The test is on the text, not the value: "27.0" passes, while "27" and "27." fail.
  for (const std::string* seconds : {&row.latitudeSeconds, &row.longitudeSeconds}) {
    const std::size_t point = seconds->find('.');
    if (point == std::string::npos || point + 1 == seconds->size()) return false;
  }
  return !row.latitudeDegrees.empty() && !row.latitudeMinutes.empty() &&
         !row.longitudeDegrees.empty() && !row.longitudeMinutes.empty();
}

std::int64_t ReadAngle(const StationRow& row, const std::string& degrees,
                       const std::string& minutes, const std::string& seconds,
                       const std::string& hemisphere, char positive, char negative) {
  // Rounding before the cast keeps a product such as 2730.9999 from being cut to 2730. For 46, 48
  // and 27.31 the sum is 16560000 + 288000 + 2731 = 16850731, negated for the negative hemisphere.
  const double hundredths = std::round(ReadNumber(row, seconds) * 100.0);
  const std::int64_t magnitude = static_cast<std::int64_t>(ReadNumber(row, degrees)) * 360000 +
                                 static_cast<std::int64_t>(ReadNumber(row, minutes)) * 6000 +
                                 static_cast<std::int64_t>(hundredths);
  if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) {
    Fail(row, "bad hemisphere " + hemisphere);
  }
  return hemisphere[0] == negative ? -magnitude : magnitude;
}

ChainStation ReadStation(const StationRow& row) {
  ChainStation station;
  // A master may come without a letter and then carries a blank; secondaries reach this point with
  // exactly one character.
  station.letter = row.letter.empty() ? ' ' : row.letter[0];
  station.name = row.stationName;
  station.wgs84.latitudeHundredths =
      ReadAngle(row, row.latitudeDegrees, row.latitudeMinutes, row.latitudeSeconds,
                row.latitudeHemisphere, kNorth, kSouth);
  station.wgs84.longitudeHundredths =
      ReadAngle(row, row.longitudeDegrees, row.longitudeMinutes, row.longitudeSeconds,
                row.longitudeHemisphere, kEast, kWest);
  station.publishedCodingDelay = ReadOptionalNumber(row, row.codingDelay);
  station.publishedEmissionDelay = ReadOptionalNumber(row, row.emissionDelay);
  return station;
}

struct Candidate {
  const StationRow* masterRow = nullptr;
  std::vector<const StationRow*> secondaryRows;
};

}  // namespace

std::vector<Chain> SelectCompleteChains(const std::vector<StationRow>& rows) {
  // One GRI can name two chains (a GRI reused after a chain closed): group by both.
  std::map<std::pair<std::string, std::string>, Candidate> candidates;
  for (const StationRow& row : rows) {
    if (!HasPrecisePosition(row)) continue;
    Candidate& candidate = candidates[{row.gri, row.chainName}];
    if (row.role == "master") {
      // The pointer refers into rows, which stays unchanged throughout the call. A later master
      // row of the same key replaces an earlier one.
      candidate.masterRow = &row;
    } else if (row.role == "secondary" && row.letter.size() == 1 &&
               (!row.codingDelay.empty() || !row.emissionDelay.empty())) {
      candidate.secondaryRows.push_back(&row);
    }
  }

  std::vector<Chain> chains;
  for (const auto& [key, candidate] : candidates) {
    if (candidate.masterRow == nullptr || candidate.secondaryRows.size() < 2) continue;
    const StationRow& masterRow = *candidate.masterRow;
    Chain chain;
    chain.gri = static_cast<std::int32_t>(ReadNumber(masterRow, masterRow.gri));
    chain.name = masterRow.chainName;
    chain.master = ReadStation(masterRow);
    for (const StationRow* row : candidate.secondaryRows) {
      chain.secondaries.push_back(ReadStation(*row));
    }
    std::sort(chain.secondaries.begin(), chain.secondaries.end(),
              [](const ChainStation& x, const ChainStation& y) { return x.letter < y.letter; });
    // After the sort equal letters are neighbours, so comparing each with the one before finds
    // every duplicate.
    for (std::size_t i = 1; i < chain.secondaries.size(); ++i) {
      if (chain.secondaries[i].letter == chain.secondaries[i - 1].letter) {
        Fail(masterRow, "two secondaries of one letter");
      }
    }
    for (const Chain& other : chains) {
      if (other.gri == chain.gri) Fail(masterRow, "two complete chains of one GRI");
    }
    chains.push_back(std::move(chain));
  }
  // The map ordered its keys by GRI as text, where "10000" precedes "9960"; this sort makes the
  // order numeric.
  std::sort(chains.begin(), chains.end(),
            [](const Chain& x, const Chain& y) { return x.gri < y.gri; });
  return chains;
}

}  // namespace dialgp::tools
