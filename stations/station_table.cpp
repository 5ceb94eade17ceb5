// Reading a station table: the header's columns, each row's station, then the rows grouped
// into chains, with every fault collected so that one run names them all.
#include "stations/station_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <string_view>
#include <utility>

#include "text/csv_reader.h"
#include "text/blanks.h"
#include "text/number_text.h"
#include "text/position_text.h"
#include "setup/transmitter_record.h"
#include "stations/chain_records.h"
#include "stations/transmitter_record_text.h"

namespace dialgp {
namespace {


// Turns CSV text into chains of stations, with notes on what was left out and faults that refuse
// the table. ReadStationTable drives it: TableReader first learns the column places from the
// header, then makes a Row of each record, and the rows are gathered by GRI and chain name.
// AssembleChain runs after the last record, and not when a fault has been noted by then. A fault
// means the table is wrong; a skip means a row or chain is merely incomplete. Both go into the one
// StationTable that the reader and AssembleChain share.
enum Column { kGri, kLetter, kLat, kLon, kCodingDelay, kEmissionDelay, kChain, kName, kColumns };

// The columns read, and those carried into nothing but the summary.
constexpr std::array<std::string_view, kColumns> kColumnNames{
    "gri", "letter", "lat", "lon", "coding_delay", "emission_delay", "chain", "name"};
// These names keep a header from being refused as unknown. No place is recorded for them, so their
// cells are not read here.
constexpr std::array<std::string_view, 2> kNoteColumns{"source", "datum_note"};

constexpr char kMasterLetter = 'M';
// A position given to a second or finer: a transmitter must be known to a few metres, and a
// second of arc is 31 m.
constexpr double kCoarsestResolutionSeconds = 1.0;

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

// "the minute", "0.01 degree", "0.1 second": how closely a position was given, in the unit
// of its last number.
std::string ResolutionText(double seconds) {
  if (seconds == 3600.0) return "the degree";
  if (seconds == 60.0) return "the minute";
  char text[48];
  // Units are tried from large to small, each in steps of a tenth, so the largest unit that fits
  // wins: 36 seconds is met at 3600, 360, 36 and gives "0.01 degree", while 6 seconds misses the
  // degree steps and gives "0.1 minute".
  for (const auto& [unitSeconds, unit] :
       {std::pair{3600.0, "degree"}, std::pair{60.0, "minute"}, std::pair{1.0, "second"}}) {
    // The factor 0.999 keeps the loop going when repeated division leaves place a hair under
    // seconds; without it the matching step could be missed.
    for (double place = unitSeconds; place >= seconds * 0.999; place /= 10.0) {
      if (std::fabs(place - seconds) <= seconds * 1e-9) {
        std::snprintf(text, sizeof text, "%g %s", place / unitSeconds, unit);
        return text;
      }
    }
  }
  // Reached when no unit divided by a power of ten matches: 5 seconds gives "5 second".
  std::snprintf(text, sizeof text, "%g second", seconds);
  return text;
}

// One row read: the station, its key in the table's chains, or why it is left out.
struct Row {
  std::int32_t gri = 0;
  std::string chain;
  ChainStation station;  // its letter ' ' when the row gives none; its line the row's
  bool usable = false;  // false: skipped, with a note
  std::string skipped;  // why, when skipped
};

// ReadHeader must have returned true before ReadRow is called, as it sets the places and the field
// count that ReadRow relies on. The table is held by reference and must outlive the reader.
class TableReader {
 public:
  explicit TableReader(StationTable& table) : table_(table) {}

  bool ReadHeader(const CsvRecord& header);
  std::optional<Row> ReadRow(const CsvRecord& record);

 private:
  // For an optional column the header lacks, the index handed to CellOf is -1, so CellOf has to
  // accept that.
  std::string Field(const CsvRecord& record, Column column) const {
    return std::string(TrimBlanks(CellOf(record, where_[column])));
  }
  // Records the fault without stopping anything; the caller must also clear its own ok flag.
  void Fault(std::int64_t line, std::string text) { table_.faults.push_back({line, std::move(text)}); }
  // Needs row.station.line to be set already. The reason is kept twice: in the table for its list
  // of skipped rows, and in the row so that AssembleChain can quote it. The copy into the row must
  // come before the move.
  void Skip(Row& row, std::string text) {
    row.skipped = text;
    table_.skippedRows.push_back({row.station.line, std::move(text)});
  }
  bool ReadDelays(const CsvRecord& record, ChainStation& station);

  StationTable& table_;
  // Index of each column's field in a record, -1 when the header lacks it. Until ReadHeader fills
  // it, the zeros would point at the first field.
  std::array<int, kColumns> where_{};
  std::size_t fields_ = 0;
};

bool TableReader::ReadHeader(const CsvRecord& header) {
  where_.fill(-1);
  fields_ = header.fields.size();
  bool ok = true;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string_view name = TrimBlanks(header.fields[i]);
    bool known = false;
    for (std::size_t column = 0; column < kColumns; ++column) {
      if (name != kColumnNames[column]) continue;
      known = true;
      // The place is filled in as names are met, so a value of 0 or more here means an earlier
      // field had the same name.
      if (where_[column] >= 0) {
        Fault(header.line, "column " + Quoted(name) + " twice");
        ok = false;
      }
      where_[column] = static_cast<int>(i);
    }
    for (std::string_view note : kNoteColumns) known = known || name == note;
    if (!known) {
      Fault(header.line, "unknown column " + Quoted(name) +
                             " (the columns are gri, letter, lat, lon, coding_delay, "
                             "emission_delay, and optionally chain, name, source, datum_note)");
      ok = false;
    }
  }
  for (Column column : {kGri, kLetter, kLat, kLon}) {
    if (where_[column] < 0) {
      Fault(header.line, "no column " + Quoted(kColumnNames[column]));
      ok = false;
    }
  }
  // One delay column is enough, so neither is among the required ones above. Whether a given
  // secondary has a delay is settled row by row in ReadRow.
  if (where_[kCodingDelay] < 0 && where_[kEmissionDelay] < 0) {
    Fault(header.line, "no column 'coding_delay' or 'emission_delay'");
    ok = false;
  }
  return ok;
}

// An empty cell is no fault and leaves the station's field untouched; ReadRow then decides whether
// the station can do without it. Both cells are checked even when the first is faulty.
bool TableReader::ReadDelays(const CsvRecord& record, ChainStation& station) {
  bool ok = true;
  const std::string coding = Field(record, kCodingDelay);
  if (!coding.empty()) {
    const std::optional<double> value = ParseNumber(coding);
    if (!value) {
      Fault(record.line, "coding delay " + Quoted(coding) + " is not a number");
      ok = false;
    } else if (*value < 0.0 || *value > 99999.0 || *value != std::round(*value)) {
      // These are the limits that RecordText enforces by throwing, for the five columns of the
      // record. Testing them here ties the message to a line of the table; 12.5 is refused, 0 and
      // 99999 pass.
      Fault(record.line, "coding delay " + coding +
                             " is not a whole number of microseconds from 0 to 99999");
      ok = false;
    } else {
      station.codingDelay = *value;
    }
  }
  const std::string emission = Field(record, kEmissionDelay);
  if (!emission.empty()) {
    const std::optional<double> value = ParseNumber(emission);
    if (!value) {
      Fault(record.line, "emission delay " + Quoted(emission) + " is not a number");
      // The function that formats the record's field serves as the range test, so a delay accepted
      // here is one the record can hold.
      ok = false;
    } else if (!EmissionDelayField(*value)) {
      // The largest delay that the record's field holds: a hundredth under the limit.
      const std::string largest(
          TrimBlanks(*EmissionDelayField(kPublishedEmissionDelayLimit - 0.01)));
      Fault(record.line, "emission delay " + emission + " is not from 0 to " + largest + " us");
      ok = false;
    } else {
      station.emissionDelay = *value;
    }
  }
  return ok;
}

std::optional<Row> TableReader::ReadRow(const CsvRecord& record) {
  // With a different field count the cells may have shifted under the wrong columns, so none is
  // read. An unquoted comma in a name under a header of seven columns gives eight fields and ends
  // here.
  if (record.fields.size() != fields_) {
    Fault(record.line, std::to_string(record.fields.size()) + " fields where the header has " +
                           std::to_string(fields_));
    return std::nullopt;
  }
  Row row;
  // Set before anything else, since Skip takes the line from the station.
  row.station.line = record.line;
  row.chain = Field(record, kChain);
  row.station.name = Field(record, kName);
  bool ok = true;
  // The names go into the records' fixed columns.
  for (const auto& [what, name, width] :
       {std::tuple{"chain name", &row.chain, kChainNameWidth},
        std::tuple{"station name", &row.station.name, kStationNameWidth}}) {
    // The same test that RecordText makes before writing, where a failure throws.
    if (const std::optional<std::string> fault = NameFault(*name, width)) {
      Fault(record.line, std::string(what) + " " + Quoted(*name) + " " + *fault);
      ok = false;
    }
  }

  const std::string gri = Field(record, kGri);
  const std::optional<double> griNumber = ParseNumber(gri);
  // The digit test looks at the text itself, so 8e3 or 8000.0 is refused even if ParseNumber makes
  // 8000 of it.
  if (!griNumber || *griNumber < 1.0 || *griNumber > 9999.0 ||
      *griNumber != std::round(*griNumber) || gri.find_first_not_of("0123456789") != gri.npos) {
    Fault(record.line, "GRI " + Quoted(gri) + " is not a number of up to four digits");
    ok = false;
  } else {
    row.gri = static_cast<std::int32_t>(*griNumber);
  }

  const std::string letter = Field(record, kLetter);
  const bool lettered = !letter.empty();
  // An empty letter is not a fault: the row keeps its blank letter and is skipped further down.
  if (lettered && (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')) {
    Fault(record.line, "letter " + Quoted(letter) + " is not one capital letter");
    ok = false;
  } else if (lettered) {
    row.station.letter = letter[0];
  }

  const std::string lat = Field(record, kLat);
  const std::string lon = Field(record, kLon);
  // No position means both cells empty. With one filled, both go to ParseAngle.
  const bool placed = !lat.empty() || !lon.empty();
  std::optional<double> resolution;
  if (placed) {
    const ParsedAngle latitude = ParseAngle(lat, Axis::Latitude);
    const ParsedAngle longitude = ParseAngle(lon, Axis::Longitude);
    for (const ParsedAngle* angle : {&latitude, &longitude}) {
      if (!angle->ok) {
        Fault(record.line, "position: " + angle->message);
        ok = false;
      }
    }
    if (latitude.ok && longitude.ok) {
      const auto perDegree = static_cast<double>(kHundredthsPerDegree);
      // Stored as whole hundredths of a second of arc: 53 07 50.6 N becomes 53 x 360000 + 7 x 6000
      // + 5060 = 19127060. Rounding matters, since the product may fall just under the whole
      // number and truncation would lose a hundredth.
      row.station.wgs84 = {std::llround(latitude.degrees * perDegree),
                           std::llround(longitude.degrees * perDegree)};
      // The coarser of the two counts: a latitude to 0.1 second with a longitude to the minute
      // gives 60, and the row is skipped.
      resolution = std::max(latitude.resolutionSeconds, longitude.resolutionSeconds);
    }
  }
  // ReadDelays stands before && ok so that it runs, and notes its faults, even when the row has
  // already failed.
  ok = ReadDelays(record, row.station) && ok;
  if (!ok) return std::nullopt;

  const std::string station = StationName(row.gri, row.station);
  const bool secondary = row.station.letter != kMasterLetter;
  // The first reason that applies is the one noted. The order also guards the resolution, which is
  // set once a position was given and both angles were read. A master passes without a delay.
  if (!lettered) {
    Skip(row, station + ": no station letter");
  } else if (!placed) {
    Skip(row, station + ": no position");
  } else if (*resolution > kCoarsestResolutionSeconds) {
    Skip(row, station + ": position given only to " + ResolutionText(*resolution) +
                  ", and a transmitter must be known to a second or better");
  } else if (secondary && !row.station.codingDelay && !row.station.emissionDelay) {
    Skip(row, station + ": no coding delay or emission delay");
  } else {
    row.usable = true;
  }
  // A skipped row is returned too, because AssembleChain needs its letter to find repeated letters
  // and a skipped master.
  return row;
}

// The rows of one chain of the table.
struct ChainRows {
  std::int32_t gri = 0;
  std::string name;
  std::vector<Row> rows;
};

// Gives "3", "3 and 5" or "3, 5 and 9".
std::string LinesText(const std::vector<std::int64_t>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i]);
  }
  return text;
}

std::string ChainText(const ChainRows& chain) {
  return "chain " + std::to_string(chain.gri) + (chain.name.empty() ? "" : " (" + chain.name + ")");
}

// The chain of the rows, or nullopt with its fault or its reason for being left out.
std::optional<StationChain> AssembleChain(const ChainRows& chain, StationTable& table) {
  std::map<char, std::vector<std::int64_t>> lines;
  for (const Row& row : chain.rows) {
    // Skipped rows count here as well: a letter given twice is a fault even if one of its rows is
    // incomplete. Rows without a letter cannot clash.
    if (row.station.letter != ' ') lines[row.station.letter].push_back(row.station.line);
  }
  bool ok = true;
  for (const auto& [letter, at] : lines) {
    if (at.size() < 2) continue;
    const std::string what = letter == kMasterLetter ? "two masters (M)"
                                                     : std::string("letter ") + letter + " twice";
    for (std::int64_t line : at) {
      table.faults.push_back({line, what + " in " + ChainText(chain) + ", lines " + LinesText(at)});
    }
    ok = false;
  }
  if (!ok) return std::nullopt;

  const Row* master = nullptr;
  StationChain assembled{chain.gri, chain.name, {}, {}};
  for (const Row& row : chain.rows) {
    if (row.station.letter == kMasterLetter) {
      // Taken whether usable or not, so that a skipped master can be told from a missing one
      // below. The check above leaves at most one.
      master = &row;
    } else if (row.usable) {
      assembled.secondaries.push_back(row.station);
    }
  }
  if (master == nullptr) {
    // Without usable secondaries the chain is dropped with no note of its own, as each of its rows
    // is already among the skipped ones.
    if (!assembled.secondaries.empty()) {
      table.faults.push_back({assembled.secondaries.front().line,
                              ChainText(chain) + " has no master row (letter M)"});
    }
    return std::nullopt;
  }
  if (!master->usable) {
    table.skippedChains.push_back(
        {master->station.line, ChainText(chain) + ": its master is skipped, so is the chain"});
    return std::nullopt;
  }
  if (assembled.secondaries.empty()) {
    table.skippedChains.push_back(
        {master->station.line, ChainText(chain) + ": no secondary with a position and a delay"});
    return std::nullopt;
  }
  if (assembled.secondaries.size() < 2) {
    // A fix takes two secondaries: written with one, the chain would serve no command, and
    // a table that means to give it two has a fault.
    std::string left;
    for (const Row& row : chain.rows) {
      if (!row.usable && row.station.letter != kMasterLetter) {
        left += "; left out: line " + std::to_string(row.station.line) + ": " + row.skipped;
      }
    }
    table.faults.push_back(
        {master->station.line, ChainText(chain) + " would have one secondary only, " +
                                   StationName(chain.gri, assembled.secondaries[0]) +
                                   ", and a fix takes two" + left});
    return std::nullopt;
  }
  // The table may list the letters in any order; Y, W, X becomes W, X, Y before DelayFault sees
  // the chain.
  std::stable_sort(assembled.secondaries.begin(), assembled.secondaries.end(),
                   [](const ChainStation& a, const ChainStation& b) { return a.letter < b.letter; });
  assembled.master = master->station;
  if (const std::optional<StationFault> fault = DelayFault(assembled)) {
    table.faults.push_back({fault->line, fault->text});
    return std::nullopt;
  }
  return assembled;
}

}  // namespace

// Rows of a chain need not stand together, so chains are assembled after the last record. A caller
// must look at faults before using chains, which may be partly filled when there are some.
StationTable ReadStationTable(std::istream& input) {
  StationTable table;
  TableReader reader(table);
  CsvReader csv(input);
  CsvRecord record;
  bool header = true;
  std::vector<ChainRows> chains;
  for (;;) {
    const CsvReader::Next next = csv.Read(record);
    if (next == CsvReader::Next::End) break;
    if (next == CsvReader::Next::Malformed) {
      table.faults.push_back({csv.line(), csv.message()});
      break;
    }
    if (header) {
      header = false;
      // Without a sound header the cells cannot be told apart, so no row is read.
      if (!reader.ReadHeader(record)) return table;
      continue;
    }
    std::optional<Row> row = reader.ReadRow(record);
    if (!row) continue;
    ChainRows* chain = nullptr;
    for (ChainRows& candidate : chains) {
      if (candidate.gri == row->gri && candidate.name == row->chain) chain = &candidate;
    }
    // The pointer is looked up afresh for each row, because emplace_back may move the vector's
    // elements.
    if (chain == nullptr) chain = &chains.emplace_back(ChainRows{row->gri, row->chain, {}});
    chain->rows.push_back(std::move(*row));
  }
  if (header) table.faults.push_back({1, "the table is empty: it needs a header line"});
  // A faulty row is in no chain, so assembling now could raise false faults, such as a missing
  // master whose row had a bad GRI.
  if (!table.faults.empty()) return table;

  for (const ChainRows& chain : chains) {
    std::optional<StationChain> assembled = AssembleChain(chain, table);
    if (!assembled) continue;
    // Chains of one GRI with different names are kept apart until here, but a transmitter file
    // knows a chain by its GRI alone, and WithChain would replace the first one's records with the
    // second's. Chains that were left out do not clash.
    for (const StationChain& other : table.chains) {
      if (other.gri == assembled->gri) {
        table.faults.push_back({assembled->master.line,
                                "two chains of GRI " + std::to_string(assembled->gri) +
                                    " to import, from lines " + std::to_string(other.master.line) +
                                    " and " + std::to_string(assembled->master.line)});
      }
    }
    table.chains.push_back(std::move(*assembled));
  }
  return table;
}

}  // namespace dialgp
