// The batch commands: the datum, its transmitter file and the chain resolved once, the input
// and the output opened, then the rows converted, and a closing note.
#include "cli/batch_commands.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "cli/closing_notes.h"
#include "cli/options_chain.h"
#include "cli/coverage_command.h"
#include "rows/known_points.h"
#include "text/number_text.h"
#include "rows/offset_field.h"
#include "rows/offset_spread.h"
#include "cli/output_file.h"
#include "rows/pair_choice.h"
#include "text/csv_writer.h"
#include "cli/progress_line.h"
#include "stations/station_import.h"
#include "cli/station_options.h"
#include "chain/ellipsoid.h"

namespace dialgp {
namespace {

namespace fs = std::filesystem;

// The installed transmitter files: share/dialgp beside the bin folder of the program.
std::optional<fs::path> InstalledStations() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program.parent_path().parent_path() / "share" / "dialgp";
}

// --stations, else the current folder when it holds the datum's file, else the installed
// files.
std::string StationsFolder(const BatchOptions& options, const Datum& datum) {
  if (options.stations) return *options.stations;
  std::error_code error;
  if (fs::is_regular_file(fs::path(std::string(datum.transmitterFile)), error)) return ".";
  if (const auto installed = InstalledStations()) {
    if (fs::is_regular_file(*installed / std::string(datum.transmitterFile), error)) {
      return installed->string();
    }
  }
  return ".";
}

void Note(const BatchOptions& options, const std::string& text) {
  if (!options.quiet) std::cerr << "dialgp: " << text << '\n';
}

// "2000" or "1500.5": a range as the user gave it.
std::string FormatKilometres(double kilometres) {
  std::string text;
  AppendFixed(text, kilometres, kilometres == std::round(kilometres) ? 0 : 1);
  return text;
}

int Fail(const std::string& text) {
  std::cerr << "dialgp: " << text << '\n';
  return 2;
}

// One line per chain: its GRI and its secondaries' letters, as scripts read them, then its
// name.
void ListChains(const ChainCatalog& catalog, std::string& out) {
  for (const ChainListing& chain : catalog.chains()) {
    out += std::to_string(chain.gri);
    for (char letter : chain.secondaries) (out += ' ') += letter;
    if (!chain.name.empty()) (out += ' ') += chain.name;
    out += '\n';
  }
}

// CSV, one row per station: its chain, letter, name and position on the file's datum.
void ListStations(const ChainCatalog& catalog, std::string& out) {
  out += "gri,chain,letter,name,lat,lon\n";
  for (const ChainListing& chain : catalog.chains()) {
    const std::string gri = std::to_string(chain.gri);
    const auto row = [&](const ListedStation& station) {
      std::string latitude;
      std::string longitude;
      AppendFixed(latitude, station.latitude, 7);
      AppendFixed(longitude, station.longitude, 7);
      const std::string_view letter(&station.letter, 1);
      const std::array<std::string_view, 6> fields{gri, chain.name, letter, station.name,
                                                   latitude, longitude};
      AppendCsvRecord(out, fields);
    };
    row(chain.master);
    for (const ListedStation& station : chain.stations) row(station);
  }
}

// CSV, one row per chain and pair choice heard at the position, the best first.
void ListPairChoices(const BatchOptions& options, ChainCatalog& catalog, std::string& out) {
  out += "gri,name,pair1,pair2,crossing_deg,error_m\n";
  const std::vector<PairChoice> choices = PairChoicesNear(
      catalog, {options.near->latitude, options.near->longitude}, options.rangeKm * 1000.0,
      options.sigma);
  for (const PairChoice& choice : choices) {
    const std::string gri = std::to_string(choice.gri);
    std::string crossing;
    std::string error;
    AppendFixed(crossing, choice.accuracy.crossingDegrees, 2);
    if (std::isfinite(choice.accuracy.errorMetres)) {
      AppendFixed(error, choice.accuracy.errorMetres, 1);
    }
    const std::array<std::string_view, 6> fields{
        gri, choice.name, std::string_view(&choice.pair1, 1), std::string_view(&choice.pair2, 1),
        crossing, error};
    AppendCsvRecord(out, fields);
  }
  if (choices.empty()) {
    Note(options, "no chain of " + catalog.path() + " is heard there: none has its master and "
                  "two secondaries within " + FormatKilometres(options.rangeKm) +
                  " km (--range)");
  }
}

int RunChains(const BatchOptions& options, ChainCatalog& catalog) {
  std::string out;
  if (options.near) {
    ListPairChoices(options, catalog, out);
  } else if (options.stationsList) {
    ListStations(catalog, out);
  } else {
    ListChains(catalog, out);
  }
  if (catalog.chains().empty()) Note(options, catalog.path() + ": no chains");
  std::cout << out << std::flush;
  return std::cout ? 0 : 2;
}

// fix --calibration: the known list read whole before the rows, its unreadable rows and its
// outliers named; nullopt, after the message, when it gives no calibration.
std::optional<OffsetField> ReadCalibration(const BatchOptions& options, ChainCatalog& catalog) {
  const std::string& path = *options.calibration;
  std::error_code error;
  std::ifstream file;
  if (!fs::is_directory(path, error)) file.open(path, std::ios::binary);
  if (!file) {
    Fail(path + ": cannot be read (--calibration)");
    return std::nullopt;
  }
  const KnownMarks known = ReadKnownMarks(file, path, options, catalog);
  if (!known.ok) {
    Fail(known.message);
    return std::nullopt;
  }
  for (const std::string& note : known.notes) Note(options, note);
  OffsetField field(known.marks, options.calibrationRadiusKm);
  for (const KnownMark& mark : field.outliers()) {
    Note(options, path + ":" + std::to_string(mark.line) + ": outlier: offsets " +
                      OffsetsText(mark.offsets) + " us, far from the others on chain " +
                      std::to_string(mark.chain->gri) + " " + mark.chain->letters[0] + "/" +
                      mark.chain->letters[1] + "; left out of the calibration");
  }
  if (field.markCount() == 0) {
    Fail(path + ": no known mark to calibrate with");
    return std::nullopt;
  }
  return field;
}

int RunRows(const BatchOptions& options, ChainCatalog& catalog) {
  // The chain of the options is checked before any row is read.
  std::string refusal;
  if (!CheckOptionsChain(options, catalog, refusal)) return Fail(refusal);
  // So is the calibration, read whole: it is a short list.
  std::optional<OffsetField> calibration;
  if (options.calibration) {
    calibration = ReadCalibration(options, catalog);
    if (!calibration) return 2;
  }

  const bool fromStandardInput = options.input == "-";
  const std::string inputName = fromStandardInput ? "stdin" : options.input;
  std::ifstream file;
  std::optional<std::int64_t> inputSize;
  if (!fromStandardInput) {
    std::error_code error;
    if (fs::is_directory(options.input, error)) return Fail(options.input + ": is a folder");
    file.open(options.input, std::ios::binary);
    if (!file) return Fail(options.input + ": cannot be read");
    const auto size = fs::file_size(options.input, error);
    if (!error) inputSize = static_cast<std::int64_t>(size);
  }
  ListConversion conversion(options, catalog, fromStandardInput ? std::cin : file, inputName,
                            calibration ? &*calibration : nullptr);
  std::string message;
  if (!conversion.Start(message)) return Fail(message);

  // The output is opened only now, so that a run refused above leaves an output file as it was.
  OutputFile output(options.output);
  if (!output.ok()) return Fail(output.message());
  ProgressLine progress(!options.quiet && isatty(STDERR_FILENO) == 1, inputSize);
  const RowTotals totals = conversion.Run(output.stream(), std::cerr, &progress);
  progress.Clear();
  if (totals.malformed && output.isFile()) {
    // A list cut short by a fault is no list to replace the old file with.
    std::cerr << "dialgp: " << options.output
              << ": left as it was: nothing was written to it, as the input stopped being CSV\n";
    WriteClosingNotes(options, totals, std::cerr);
    return 1;
  }
  if (!output.Commit()) return Fail(output.message());

  return WriteClosingNotes(options, totals, std::cerr);
}

}  // namespace

int RunBatch(int argc, const char* const* argv) {
  std::ios::sync_with_stdio(false);
  // The stations command edits the transmitter files rather than converting rows: it has
  // options of its own.
  if (argc > 1 && std::string_view(argv[1]) == "stations") {
    const ParsedStationsCommandLine stations = ParseStationsCommandLine(argc, argv);
    return stations.import ? RunStationImport(*stations.import) : stations.exitStatus;
  }
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  const BatchOptions& options = *parsed.options;
  // The command line takes only a datum the table has.
  const Datum& datum = *DatumNamed(options.datum);

  ChainCatalog catalog(datum, StationsFolder(options, datum));
  if (!catalog.ok()) {
    return Fail(catalog.message() + " (give the folder of the transmitter files with --stations)");
  }
  if (options.command == Command::Chains) return RunChains(options, catalog);
  if (options.command == Command::Coverage) return RunCoverage(options, catalog);
  return RunRows(options, catalog);
}

}  // namespace dialgp
