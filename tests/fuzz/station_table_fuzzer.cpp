// Fuzzes the import of a station table in-process: any bytes as the table. No input may crash
// the reading; every fault and note names a line of the input; a table that reads has no
// fault, and each of its chains gives records of 37 columns (47 with a published emission
// delay, up to 160 with the names) on WGS 84 and WGS 72 that put the chain into a transmitter
// file. NAD 27 is left out:
// PROJ is not built for the fuzzer and a conversion costs milliseconds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "stations/station_table.h"
#include "chain/ellipsoid.h"
#include "stations/chain_records.h"
#include "stations/transmitter_file_text.h"
#include "tests/fuzz/fuzz_run.h"

namespace dialgp::fuzz {
namespace {

void CheckRecords(const StationChain& chain, const Datum& datum) {
  const DatumRecords records = BuildDatumRecords(chain, datum);
  // A station is left out only with a note (a coding delay that another datum's baseline
  // delay tips out of its field), and so is a chain it leaves with one secondary.
  if (records.Records() == 0 ? records.notes.empty()
                             : records.Records() + records.notes.size() <
                                   1 + chain.secondaries.size()) {
    Fault("a station left out of a file without a note");
  }
  if (records.Records() == 2) Fault("a chain written with one secondary");
  std::size_t lines = 0;
  for (std::size_t start = 0; start < records.text.size(); ++lines) {
    const std::size_t end = records.text.find("\r\n", start);
    if (end == std::string::npos) Fault("a record without CR LF");
    const std::string_view record(records.text.data() + start, end - start);
    const bool named = record.size() >= 49 && record.size() <= 160 && record[47] == ' ';
    if (record.size() != 37 && record.size() != 47 && !named) Fault("a record of the wrong width");
    if (record.size() > 37 && (record[37] != ' ' || record.back() == ' ')) {
      Fault("a record's texts misplaced");
    }
    start = end + 2;
  }
  if (lines != records.Records()) Fault("records and lines differ");
  const std::string file = WithChain(" 9999M\r\n", chain.gri, records.text);
  const auto held = ChainsInFile(file);
  if (std::find(held.begin(), held.end(), chain.gri) == held.end()) Fault("chain not in file");
}

}  // namespace
}  // namespace dialgp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dialgp;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int64_t lines =
      static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::istringstream input(text);
  const StationTable table = ReadStationTable(input);
  for (const auto* notes : {&table.faults, &table.skippedRows, &table.skippedChains}) {
    for (const TableNote& note : *notes) {
      if (note.line < 1 || note.line > lines) fuzz::Fault("a note outside the table's lines");
      if (note.text.empty()) fuzz::Fault("a note without a text");
    }
  }
  if (!table.faults.empty()) return 0;
  for (const StationChain& chain : table.chains) {
    // The Wgs72 and Wgs84 datums; NAD 27 needs PROJ.
    fuzz::CheckRecords(chain, kDatums[0]);
    fuzz::CheckRecords(chain, kDatums[2]);
  }
  return 0;
}
