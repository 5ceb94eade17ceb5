// Fuzzes the batch commands' rows in-process: any bytes as the CSV input of fix, readings,
// calibrate or retd (to the chain's pairs Y and Z) on the shipped chain 8000, in any output format. No input may crash the run; a
// CSV output must read back as CSV with one row per input record after the header, each at
// least as wide as the header; GPX must parse as XML, GeoJSON as JSON, and KML as XML with a
// placemark for every row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "text/csv_reader.h"
#include "chain/ellipsoid.h"
#include "tests/fuzz/fuzz_run.h"

namespace dialgp::fuzz {
namespace {

ChainCatalog& Catalog() {
  static ChainCatalog catalog(kDatums[2],
                                     (std::filesystem::path(DIALGP_SOURCE_DIR) / "data").string());
  if (!catalog.ok()) Fault("the shipped transmitter file cannot be read");
  return catalog;
}

// Records of the CSV text after the first, the header; -1 when the text is malformed. The
// fields are split at `separator` (or the one the commands find in the first line, and then
// `separator` is set to it).
std::int64_t RecordsAfterHeader(const std::string& text, char& separator, std::size_t& headerWidth,
                                std::size_t& narrowest) {
  std::istringstream in(text);
  CsvReader reader(in, CsvReader::Splitting::Quick, separator);
  CsvRecord record;
  std::int64_t records = -1;
  narrowest = SIZE_MAX;
  for (;;) {
    switch (reader.Read(record)) {
      case CsvReader::Next::Record:
        if (records < 0) {
          headerWidth = record.fields.size();
        } else {
          narrowest = std::min(narrowest, record.fields.size());
        }
        ++records;
        continue;
      case CsvReader::Next::End:
        separator = reader.separator();
        return records;
      case CsvReader::Next::Malformed:
        separator = reader.separator();
        return -2;
    }
  }
}

}  // namespace
}  // namespace dialgp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dialgp;
  if (size < 1) return 0;
  BatchOptions options;
  constexpr Command kCommands[] = {Command::Fix, Command::Readings,
                                          Command::Calibrate, Command::Retd};
  options.command = kCommands[(data[0] & 0x3f) % 4];
  options.format = static_cast<OutputFormat>(((data[0] & 0x3f) / 4) % 4);
  options.toPairs = {'Y', 'Z'};
  options.completeReadings = ((data[0] & 0x3f) / 16) % 2 == 1;
  options.chain = 8000;
  options.pairs = {'W', 'X'};
  options.near = GeoPosition{55.0, 37.0};
  options.quiet = (data[0] & 0x80) != 0;
  // Three readings, W, X and Y, where the command takes them.
  const bool threeReadings = (data[0] & 0x20) != 0 && options.command != Command::Calibrate;
  if (threeReadings) {
    options.readingCount = 3;
    options.readingPairs = {'W', 'X', 'Y', ' ', ' '};
  }
  // A headerless list named by --columns: every record is a row.
  const bool named = (data[0] & 0x40) != 0;
  if (named) options.columns = {"td1", "td2", "lat", "lon", "near_lat", "near_lon", "gri", "name"};
  if (named && threeReadings) options.columns.push_back("td3");
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::istringstream input(text);
  ListConversion conversion(options, fuzz::Catalog(), input, "fuzz");
  std::string message;
  if (!conversion.Start(message)) return 0;
  std::ostringstream out;
  std::ostringstream notes;
  const RowTotals totals = conversion.Run(out, notes, nullptr);

  std::size_t inputWidth = 0;
  std::size_t inputNarrowest = 0;
  // The output keeps the input's separator, as the list's reader finds it.
  char separator = CsvReader::kDetectSeparator;
  std::int64_t inputRecords =
      fuzz::RecordsAfterHeader(text, separator, inputWidth, inputNarrowest);
  if (named && inputRecords >= 0) ++inputRecords;  // the first record is a row too
  if (inputRecords >= 0 && totals.rows != inputRecords) fuzz::Fault("a row was lost or added");
  switch (options.format) {
    case OutputFormat::Csv: {
      std::size_t width = 0;
      std::size_t narrowest = 0;
      const std::int64_t rows = fuzz::RecordsAfterHeader(out.str(), separator, width, narrowest);
      if (rows < 0) fuzz::Fault("the CSV output does not read back");
      if (rows != totals.rows) fuzz::Fault("not one output row per input row");
      if (rows > 0 && narrowest < width) fuzz::Fault("an output row narrower than the header");
      break;
    }
    case OutputFormat::Gpx: {
      pugi::xml_document document;
      if (!document.load_string(out.str().c_str())) fuzz::Fault("the GPX output is not XML");
      break;
    }
    case OutputFormat::GeoJson:
      if (!nlohmann::json::accept(out.str())) fuzz::Fault("the GeoJSON output is not JSON");
      break;
    case OutputFormat::Kml: {
      // Every row is a Placemark, with a position or in the folder of those without.
      pugi::xml_document document;
      if (!document.load_string(out.str().c_str())) fuzz::Fault("the KML output is not XML");
      const std::int64_t placemarks = static_cast<std::int64_t>(
          document.select_nodes("/kml/Document/Placemark | /kml/Document/Folder/Placemark").size());
      if (placemarks != totals.rows) fuzz::Fault("not one KML placemark per input row");
      break;
    }
  }
  return 0;
}
