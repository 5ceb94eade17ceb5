// The options of `dialgp stations import`, read with CLI11 as the other commands' are.
#include "cli/station_options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <string_view>

namespace dialgp {
namespace {

// Shown after the option list by `import --help`. Nothing ties this text to the options registered
// below, so a renamed option or column has to be changed here by hand.
constexpr std::string_view kImportExamples =
    "\nExamples:\n"
    "  dialgp stations import my-chain.csv\n"
    "  dialgp stations import --stations ~/loran --replace handbook-9960.csv\n"
    "The table: CSV with a header naming the columns gri, letter (M for the master), lat,\n"
    "lon (WGS 84: decimal degrees north and east, or text such as '41 30 15.25 N'), and\n"
    "coding_delay and/or emission_delay (microseconds) for the secondaries; optionally\n"
    "chain, name, source and datum_note, shown in the summary only. Each chain is written\n"
    "into FWGS84. as given, FWGS72. converted, and FNAD. converted with PROJ where the\n"
    "station lies in North America. Every file is replaced whole; the previous one is\n"
    "kept as NAME~.\n";

}  // namespace

ParsedStationsCommandLine ParseStationsCommandLine(int argc, const char* const* argv) {
  // Declared before the parser because CLI11 keeps references to these fields and fills them
  // during parse().
  StationImportOptions options;
  CLI::App app{"The transmitter files' chains.", "dialgp stations"};
  // At least one subcommand and at most one: a bare `dialgp stations` is a usage error and ends
  // with status 2.
  app.require_subcommand(1, 1);
  app.footer(
      "\nExit status: 0 imported, 1 nothing in the table to import, 2 a usage error, a\n"
      "table refused or a file not written (no file is then changed).");
  // The app owns the subcommand; this pointer only configures it. A lone "-" is not an option to
  // CLI11, so it reaches TABLE as a value.
  CLI::App* import = app.add_subcommand(
      "import", "a station table's chains into the transmitter files of all three datums");
  import->add_option("TABLE", options.table, "the station table (CSV), - for standard input")
      ->required();
  import->add_option("--stations", options.folder,
                     "folder of the transmitter files (default: the current folder)");
  import->add_flag("--replace", options.replace,
                   "replace a chain the files already hold, instead of refusing the table");
  import->footer(std::string(kImportExamples));

  ParsedStationsCommandLine parsed;
  // CallForHelp derives from ParseError, so its handler must come first, or --help would be
  // reported as a usage error.
  try {
    // CLI11 reads the arguments after the program's name: "stations" is taken as its own.
    app.parse(argc - 1, argv + 1);
  } catch (const CLI::CallForHelp&) {
    // help() passes on to a subcommand already parsed, so `import --help` prints import's own text
    // and footer.
    std::cout << app.help();
    return parsed;
  } catch (const CLI::ParseError& error) {
    std::cerr << "dialgp stations: " << error.what()
              << "\nTry 'dialgp stations import --help' for more information.\n";
    // One status for every parse error, in place of CLI11's own exit codes.
    parsed.exitStatus = 2;
    return parsed;
  }
  // Set only once parsing has succeeded, so a caller that finds `import` empty ends with
  // exitStatus.
  parsed.import = options;
  return parsed;
}

}  // namespace dialgp
