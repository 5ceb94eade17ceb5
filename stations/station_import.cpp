// The import of a station table: every check made before any file is touched, then the
// three files written beside themselves and renamed over the old ones.
#include "stations/station_import.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "stations/file_set_replacement.h"
#include "stations/station_table.h"
#include "chain/ellipsoid.h"
#include "stations/chain_records.h"
#include "stations/transmitter_file_text.h"

namespace dialgp {
namespace {

namespace fs = std::filesystem;

// The datums in the order the summary shows them: the table's own first.
constexpr std::array<DatumId, 3> kDatumOrder{DatumId::Wgs84, DatumId::Wgs72, DatumId::Nad};

// Always 2, so that a caller can print the reason and leave in one statement, `return
// Refuse(...)`.
int Refuse(const std::string& text) {
  std::cerr << "dialgp: " << text << '\n';
  return 2;
}

// `sign` puts a plus before a value that is not negative, for differences: Fixed(0.25, 3, true)
// gives "+0.250", without it "0.250".
std::string Fixed(double value, int decimals, bool sign = false) {
  char text[48];
  std::snprintf(text, sizeof text, sign ? "%+.*f" : "%.*f", decimals, value);
  return text;
}

// One datum's file on its way through the import. `before` stays as read, for the kept copy and
// for undoing, while `text` takes in one chain after another. `records` has the same indices as
// the table's chains, which PrintChain relies on.
struct DatumFile {
  const Datum* datum = nullptr;
  fs::path path;
  bool existed = false;
  std::string before;  // the file as it is
  std::string text;    // as it will be
  std::vector<DatumRecords> records;  // per chain of the table
};

// The file's text, or nullopt when it exists and cannot be read.
std::optional<std::string> ReadWhole(const fs::path& path, bool& existed) {
  std::error_code error;
  existed = fs::exists(path, error);
  // A missing file is an empty one to the caller, so the import can create it; only `existed`
  // tells the two apart.
  if (!existed) return std::string();
  // A folder under the file's name ends here and is reported as unreadable.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file passes: inserting no characters sets the fail bit of `text`, not of `in`, and
  // the result is an empty string.
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

std::string StationList(const StationChain& chain) {
  std::string text;
  const auto add = [&](const ChainStation& station) {
    if (!text.empty()) text += ", ";
    text += station.letter;
    if (!station.name.empty()) text += " " + station.name;
  };
  add(chain.master);
  for (const auto& station : chain.secondaries) add(station);
  return text;
}

// `index` is the chain's place in the table and in every file's `records`, so each file must have
// had this chain's records added before the call.
void PrintChain(std::ostream& out, const StationChain& chain, std::size_t index,
                const std::vector<DatumFile>& files) {
  out << "chain " << chain.gri;
  if (!chain.name.empty()) out << " (" << chain.name << ")";
  out << ": " << StationList(chain) << '\n';
  for (const DatumFile& file : files) {
    const DatumRecords& records = file.records[index];
    out << "  " << std::left << std::setw(8) << file.datum->transmitterFile << std::right;
    if (records.Records() == 0) {
      out << "no records";
    } else {
      out << records.Records() << " records, positions ";
      // The stations of each way are named when there is more than one.
      const bool several = records.conversions.size() > 1;
      for (std::size_t i = 0; i < records.conversions.size(); ++i) {
        const DatumRecords::Conversion& conversion = records.conversions[i];
        out << (i == 0 ? "" : "; ") << conversion.how;
        if (!several) continue;
        out << ", for";
        for (char letter : conversion.letters) out << ' ' << letter;
      }
    }
    out << '\n';
    for (const std::string& note : records.notes) out << "    " << note << '\n';
  }
  // The delays on the table's own datum, and a coding delay that comes out otherwise on
  // another.
  const DatumFile& own = files.front();
  // When the first datum has no records for the chain, this loop prints nothing.
  for (const SecondaryDelays& delays : own.records[index].delays) {
    out << "  " << delays.letter << ": coding delay " << Fixed(delays.codingDelay, 0)
        << (delays.givenCodingDelay ? " as given" : " from the emission delay")
        << ", baseline delay " << Fixed(delays.baselineDelay, 3) << " us";
    if (delays.givenEmissionDelay) {
      // The bracket holds published less computed. With 15000.50 published, a coding delay of
      // 11000 and a baseline delay of 4000.250, the computed value is 15000.250 and the bracket
      // shows +0.250.
      out << ", emission delay " << Fixed(*delays.givenEmissionDelay, 2) << " published, "
          << Fixed(delays.codingDelay + delays.baselineDelay, 3) << " computed ("
          << Fixed(*delays.givenEmissionDelay - delays.codingDelay - delays.baselineDelay, 3, true)
          << ")";
    }
    // From 1, since files[0] is the datum just printed.
    for (std::size_t other = 1; other < files.size(); ++other) {
      for (const auto& there : files[other].records[index].delays) {
        // Matched by letter, not by place: a station left out on one datum shifts the places of
        // those after it. Comparing doubles exactly works because coding delays are whole
        // microseconds, given or rounded.
        if (there.letter == delays.letter && there.codingDelay != delays.codingDelay) {
          out << "; " << files[other].datum->transmitterFile << " " << Fixed(there.codingDelay, 0);
        }
      }
    }
    out << '\n';
  }
}

void PrintSkipped(std::ostream& out, std::string_view title, const std::vector<TableNote>& notes) {
  if (notes.empty()) return;
  out << title << '\n';
  for (const TableNote& note : notes) out << "  line " << note.line << ": " << note.text << '\n';
}

}  // namespace

// Returns 0 when the files were written, 1 when the table has no chain to import, and 2 when the
// import is refused or the summary cannot be printed. Up to ReplaceFilesTogether all work is done
// on texts in memory.
int RunStationImport(const StationImportOptions& options) {
  const bool fromStandardInput = options.table == "-";
  const std::string tableName = fromStandardInput ? "stdin" : options.table;
  std::ifstream tableFile;
  if (!fromStandardInput) {
    std::error_code error;
    // Tested apart because opening a folder for reading can succeed on Linux, and only the reading
    // then fails.
    if (fs::is_directory(options.table, error)) return Refuse(options.table + ": is a folder");
    tableFile.open(options.table, std::ios::binary);
    if (!tableFile) return Refuse(options.table + ": cannot be read");
  }
  const StationTable table = ReadStationTable(fromStandardInput ? std::cin : tableFile);
  // Every fault is listed before the refusal, so that the operator can mend the table in one go. A
  // single one refuses the whole table, its good chains included.
  if (!table.faults.empty()) {
    for (const TableNote& fault : table.faults) {
      std::cerr << "dialgp: " << tableName << ':' << fault.line << ": " << fault.text << '\n';
    }
    return Refuse(tableName + ": the table is refused; no file was changed");
  }

  std::error_code error;
  if (!fs::is_directory(options.folder, error)) {
    return Refuse(options.folder + ": no such folder (give the folder of the transmitter files "
                                   "with --stations)");
  }
  std::vector<DatumFile> files;
  bool present = false;
  for (DatumId id : kDatumOrder) {
    // The reference holds only until the next emplace_back, which may move the elements; it is not
    // used beyond this turn of the loop.
    DatumFile& file = files.emplace_back();
    file.datum = &DatumOf(id);
    file.path = fs::path(options.folder) / std::string(file.datum->transmitterFile);
    std::optional<std::string> text = ReadWhole(file.path, file.existed);
    if (!text) return Refuse(file.path.string() + ": cannot be read");
    file.before = std::move(*text);
    file.text = file.before;
    // Taken before any chain is merged in, so these are the chains of the file on disk.
    const std::vector<std::int32_t> held = ChainsInFile(file.text);
    for (const StationChain& chain : table.chains) {
      for (std::int32_t gri : held) {
        if (gri == chain.gri && !options.replace) {
          std::cerr << "dialgp: " << file.path.string() << ": already holds chain " << gri
                    << " (give --replace to replace it)\n";
          // Only noted here, so that the conflicts of all three files are reported before the
          // import stops.
          present = true;
        }
      }
    }
  }
  if (present) return Refuse(tableName + ": nothing imported; no file was changed");

  std::ostringstream summary;
  for (std::size_t index = 0; index < table.chains.size(); ++index) {
    const StationChain& chain = table.chains[index];
    for (DatumFile& file : files) {
      file.records.push_back(BuildDatumRecords(chain, *file.datum));
      // Each chain is merged into the result of the one before; starting from `before` again would
      // lose the earlier chains.
      file.text = WithChain(file.text, chain.gri, file.records.back().text);
    }
    // After the inner loop, as the summary compares this chain's delays across all the files.
    PrintChain(summary, chain, index, files);
  }
  PrintSkipped(summary, "skipped rows:", table.skippedRows);
  PrintSkipped(summary, "skipped chains:", table.skippedChains);
  // The skipped rows and chains are still shown, as they may explain why nothing is left. Leaving
  // here also keeps the files from being rewritten unchanged and their NAME~ copies from being
  // replaced.
  if (table.chains.empty()) {
    std::cout << summary.str() << std::flush;
    std::cerr << "dialgp: " << tableName << ": no chain to import; no file was changed\n";
    return 1;
  }

  // The three files are replaced together or not at all.
  std::vector<FileReplacement> replacements;
  std::string written;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const DatumFile& file = files[i];
    // nullopt and an empty text differ: an existing empty file is kept as NAME~, while a missing
    // one leaves no copy and is removed again if a later rename fails.
    replacements.push_back(
        {file.path, file.existed ? std::optional(file.before) : std::nullopt, file.text});
    written += (i == 0 ? "" : ", ") + std::string(file.datum->transmitterFile) +
               (file.existed ? " (the previous file kept as " +
                                   std::string(file.datum->transmitterFile) + "~)"
                             : "");
  }
  std::string message;
  // On failure the summary is dropped, since it describes records that were not put in place.
  if (!ReplaceFilesTogether(replacements, message)) {
    return Refuse(message);
  }
  summary << "written in " << options.folder << ": " << written << '\n';
  std::cout << summary.str() << std::flush;
  // The files are already replaced at this point; 2 says only that standard output failed.
  return std::cout ? 0 : 2;
}

}  // namespace dialgp
