// The batch commands' options, read with CLI11: one set of options shared by the commands,
// help texts with examples, GNU exit statuses.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string_view>
#include <thread>

#include "text/list_separator.h"
#include "text/blanks.h"
#include "text/number_text.h"
#include "text/position_text.h"
#include "fix/crossing_search.h"

namespace dialgp {
namespace {

constexpr std::string_view kVersion = "dialgp 1.0";

// CLI11 prints this as the description at the head of the general help.
constexpr std::string_view kOverview =
    "Converts between the dial readings of a LORAN-C receiver and positions, for whole\n"
    "lists in CSV. Without a command, dialgp runs its console dialogue.\n";

// This and the example texts below become the footers of their commands' help in ParseCommandLine.
// They are plain literals: a figure or column name in them does not follow the code that computes
// or writes it, so a change there has to be repeated here.
constexpr std::string_view kFixExamples =
    "\nExamples:\n"
    "  dialgp fix --chain 8000 --pairs W,X --near 55,37 spots.csv -o spots-fixed.csv\n"
    "  dialgp fix --chain 8000 --near '55 20 N,37 E' --format gpx spots.csv -o spots.gpx\n"
    "  dialgp fix --chain 8000 --columns td1,td2,name,comment --near 55,37 logbook.txt\n"
    "  dialgp fix --chain 8000 --near 55,37 export.csv   (td1;td2;name with 14627,58)\n"
    "  dialgp fix --chain auto --near 42.6,-70.4 logbook.csv\n"
    "  dialgp fix --chain 9960 --pairs W,X --near 42.5,-70 --calibration known.csv spots.csv\n"
    "  dialgp fix --chain 9960 --pairs W,X,Y,Z --near 42.5,-70 logbook.csv\n"
    "Input columns: td1, td2 (microseconds); per row, overriding the options: gri, pair1,\n"
    "pair2, near_lat, near_lon, asf1, asf2. Other columns are carried through.\n"
    "--pairs of three to five letters: td1 to td5 (a row may leave td3 to td5 blank), the fix\n"
    "the least-squares position over every reading, the column residuals added (each\n"
    "reading less the one computed at the fix); a reading the others put more than four\n"
    "--sigma off is named and left out.\n"
    "--calibration KNOWN.csv: marks of known position with the readings observed there\n"
    "(lat, lon, td1, td2, as calibrate reads them); each row is corrected by the offsets of\n"
    "the marks on its chain and pairs within --calibration-radius of its fix, weighted by\n"
    "the inverse square of their distance, the fix repeated until it settles (a row's own\n"
    "asf1, asf2 take their place). Beyond the radius the nearest mark's offsets.\n";
constexpr std::string_view kRetdExamples =
    "\nExamples:\n"
    "  dialgp retd --chain 9960 --pairs W,X --to-pairs X,Y --near 42.5,-70 spots.csv\n"
    "  dialgp retd --to-chain 9960 --to-pairs W,X --near 42.5,-70 mixed-chains.csv\n"
    "Input columns: td1, td2, as for fix. Each row gets its fix (the columns of fix), then\n"
    "the readings there of --to-chain (default: the row's own chain) on --to-pairs (default:\n"
    "the row's own pairs, on another chain its first two secondaries): to_gri, to_pair1,\n"
    "to_pair2, to_td1, to_td2. A fix outside the target's reception gets status outside.\n";
constexpr std::string_view kReadingsExamples =
    "\nExamples:\n"
    "  dialgp readings --chain 8000 --pairs W,X positions.csv\n"
    "  printf 'lat,lon\\n55.5,37.25\\n' | dialgp readings --chain 8000 -\n"
    "  dialgp readings --chain 9960 --pairs W,X,Y,Z positions.csv   (td1 to td4)\n"
    "Input columns: lat, lon (decimal degrees north and east, or text such as\n"
    "'41 30.25 N'); per row: gri, pair1, pair2, asf1, asf2.\n";
constexpr std::string_view kCalibrateExamples =
    "\nExamples:\n"
    "  dialgp calibrate --chain 8000 --pairs W,X known-marks.csv\n"
    "Input columns: lat, lon and the readings observed there, td1, td2. Each row gets its\n"
    "offsets asf1, asf2 (observed less computed, microseconds); their median and spread\n"
    "close the run on standard error in the form of --asf. A row whose offsets lie more\n"
    "than five median absolute deviations and 1 us from the median is an outlier, left out.\n";
constexpr std::string_view kCoverageExamples =
    "\nExamples:\n"
    "  dialgp coverage --chain 8000 --pairs W,X -o chain8000.svg\n"
    "  dialgp coverage --chain 7950 --range 1500 --sigma 0.2 -o chain7950.svg\n"
    "Draws, against the coast, the chain's stations, both pairs' lines of position every\n"
    "100 us, the expected position error (error_m) as shaded bands over the area within\n"
    "--range of all three stations and a hatch where fixes are ambiguous (two crossings\n"
    "within reception), as an SVG picture.\n";
// The two column lists named here are the header lines that ListStations and ListPairChoices write
// for the chains command, so the three texts have to change together.
constexpr std::string_view kChainsExamples =
    "\nExamples:\n"
    "  dialgp chains --datum wgs72\n"
    "  dialgp chains --stations-list\n"
    "  dialgp chains --near '42 N,70 W'\n"
    "Without an option: one line per chain, its GRI, its secondaries' letters and its name.\n"
    "--stations-list: CSV gri,chain,letter,name,lat,lon, one row per station (lat and lon\n"
    "in degrees north and east, on the datum). --near: CSV\n"
    "gri,name,pair1,pair2,crossing_deg,error_m, one row per chain and pair choice whose\n"
    "three stations lie within --range of the position, the lowest error_m (2drms in\n"
    "metres for readings of --sigma us) first: the pairs to choose there.\n";

// Two comma-separated parts of an option's text.
bool SplitPair(const std::string& text, std::string& first, std::string& second) {
  // Exactly one comma is accepted, so a decimal comma cannot be used in either part: "41,5,-70"
  // has two and is refused. The parts are neither trimmed nor checked for being empty; that is
  // left to the caller.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
  first = text.substr(0, comma);
  second = text.substr(comma + 1);
  return true;
}

// The most threads --jobs takes.
constexpr int kMostJobs = 256;

// An option's default, as the help texts give it: "(default 0.1)".
std::string DefaultText(double BatchOptions::*option) {
  // The number is read from a default-constructed BatchOptions, so the help text follows the
  // initial value in the struct and needs no edit when that value changes.
  return "(default " + ExactText(BatchOptions{}.*option) + ")";
}

// The options of the commands that state the accuracy of a position.
void AddAccuracyOptions(CLI::App& command, std::optional<std::string>& sigma,
                        std::optional<std::string>* range) {
  // The value is taken as text and turned into a number after parsing by ParsePositive, which
  // words its own message. The optional also tells an option that was not given from one that was,
  // which the chains command needs for its check against --near.
  command.add_option("--sigma", sigma,
                     "standard deviation of each reading in microseconds, for error_m " +
                         DefaultText(&BatchOptions::sigma));
  if (range != nullptr) {
    command.add_option("--range", *range,
                       "reception: the farthest in km that a position lies from each station "
                       "of the pairs " +
                           DefaultText(&BatchOptions::rangeKm));
  }
}

// The options of a command; `near` is null for the commands that solve no fix.
void AddSharedOptions(CLI::App& command, BatchOptions& options, std::string* near,
                      std::string& chain, std::string& pairs, std::string& asf,
                      std::string& format, std::string& columns, std::string& delimiter,
                      std::string& emissionDelay, bool withInput) {
  // The value goes into options as typed, and spellings such as "WGS-84" pass because the check
  // goes through DatumNamed. CLI11 takes an empty string from a check as acceptance and other text
  // as the error. Since no unknown name gets past this, RunBatch can dereference its own
  // DatumNamed lookup.
  command
      .add_option("--datum", options.datum,
                  DatumChoices(false) + ", in any case (WGS84, WGS-72; default " +
                      std::string(DatumOf(kDefaultDatum).option) + ")")
      ->check([](const std::string& name) {
        return DatumNamed(name) != nullptr
                   ? std::string()
                   : "the datum is " + DatumChoices(false) + ": '" + name + "'";
      });
  command.add_option("--stations", options.stations,
                     "folder of the transmitter files (default: the current folder if it holds "
                     "the datum's file, else the installed share/dialgp)");
  // Commands without a list of rows stop here with just --datum and --stations; the other
  // references passed in stay untouched. The coverage command registers --chain, --pairs and
  // --output itself afterwards, and CLI11 refuses a second option of the same name on one command.
  if (!withInput) return;
  // The chain is bound as text because "auto" is an answer too; ParseChainOption reads it once the
  // command is known.
  command.add_option("--chain", chain,
                     near != nullptr ? "GRI of the chain, such as 8000, or auto: for each row "
                                       "the shipped chain and pairs that give a fix within "
                                       "--near-radius of its start"
                                     : "GRI of the chain, such as 8000");
  command.add_option("--pairs", pairs,
                     "secondaries of pair 1 and pair 2, such as W,X (default: the chain's "
                     "first two); fix, retd and readings take up to five, W,X,Y for td1 to "
                     "td3");
  command.add_option("--asf", asf,
                     "offsets A1,A2 in microseconds, observed less computed reading (default "
                     "0,0); one per reading of --pairs");
  // The two words are checked here, so the later code can take whatever is not "published" as
  // "computed". An option left out keeps its text empty, which leaves the initial setting in
  // options.
  command
      .add_option("--ed", emissionDelay,
                  "emission delay of each pair: computed (the coding delay plus the "
                  "baseline delay, the default) or published (the operator's figure where "
                  "the transmitter file gives it); either adds the column ed_source")
      ->check(CLI::IsMember({"computed", "published"}));
  command.add_option("--format", format, "csv, gpx, geojson or kml (default csv)")
      ->check(CLI::IsMember({"csv", "gpx", "geojson", "kml"}));
  command.add_option("-o,--output", options.output, "output file (default: standard output)");
  command.add_flag("--quiet", options.quiet, "no progress line, no notes on standard error");
  command.add_option("--jobs", options.jobs,
                     "rows converted at once on so many threads, the output the same whatever "
                     "the number (default: the machine's cores)")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // The whole text must be one number: "8x" stops from_chars before the end, an empty
            // text or a number too large for int gives an error code, and 0 or 257 falls outside
            // the limits. All of them end in the message below.
            int jobs = 0;
            const char* end = text.data() + text.size();
            const auto [at, error] = std::from_chars(text.data(), end, jobs);
            if (error == std::errc() && at == end && jobs >= 1 && jobs <= kMostJobs) return {};
            return "'" + text + "' is not a whole number from 1 to " + std::to_string(kMostJobs);
          },
          "INT in [1 - " + std::to_string(kMostJobs) + "]"));
  command.add_option("--columns", columns,
                     "names of the columns of a file without a header, such as "
                     "td1,td2,name,comment");
  command.add_option("--delimiter", delimiter,
                     "the separator of the input's fields: comma, semicolon or tab (default: "
                     "the one of the first line); with a semicolon or a tab a number may have "
                     "a decimal comma, and the output keeps the input's separator and mark");
  command.add_option("FILE", options.input, "the CSV input, - for standard input (default)");
  // A null near also changed the help of --chain above: commands that solve no fix have no start
  // position and do not offer "auto".
  if (near != nullptr) {
    command.add_option("--near", *near,
                       "start of the fix solver, LAT,LON in degrees north and east "
                       "(or text such as '41 30 N,70 15 W')");
  }
}

// The chain option: a GRI of up to four digits, or with `automatic` "auto".
bool ParseChainOption(const std::string& text, bool automatic, BatchOptions& options,
                      std::string& message) {
  // Empty text stands for an option that was not given. It counts as success and leaves options as
  // they were, which keeps the number that coverage has already put in options.chain.
  if (text.empty()) return true;
  // "auto" sets the flag and leaves options.chain empty, so later code has to look at both.
  if (automatic && text == "auto") {
    options.autoChain = true;
    return true;
  }
  // The comparison with the end of the text refuses trailing characters: "8000x" reads 8000 but
  // stops one character early. Zero, negative numbers and five digits are refused by the range,
  // and a number too large for the type by the error code.
  std::int32_t gri = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), gri);
  if (read.ec != std::errc{} || read.ptr != text.data() + text.size() || gri <= 0 ||
      gri > 9999) {
    // The message has to begin with "--chain": ParseCommandLine cuts off just that prefix to reuse
    // the text for --to-chain.
    message = std::string("--chain wants a GRI of up to four digits, such as 8000") +
              (automatic ? ", or auto" : "") + ": '" + text + "'";
    return false;
  }
  options.chain = gri;
  return true;
}

}  // namespace

namespace {

// A datum's name reduced to its letters and digits in lower case: "WGS-84" and "wgs84" alike.
std::string DatumKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    // The cast to unsigned char is needed because the character functions are undefined for
    // negative values, which a plain char can hold for bytes outside ASCII.
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return key;
}

}  // namespace

const Datum* DatumNamed(std::string_view name) {
  // The name is reduced but the table's option is compared as it stands, so each entry must hold
  // its option in reduced form, lower-case letters and digits alone; one written "wgs-84" could
  // not be found. The result points into the table, and is null for an unknown name.
  const std::string key = DatumKey(name);
  for (const Datum& datum : kDatums) {
    if (datum.option == key) return &datum;
  }
  return nullptr;
}

std::array<const Datum*, kDatums.size()> ListedDatums() {
  // The default datum takes slot 0 and the others follow in table order. This fills the array
  // exactly if one entry, and one alone, carries the default's id: with two a slot would stay
  // null, and with none the last write would go past the end.
  std::array<const Datum*, kDatums.size()> listed{&DatumOf(kDefaultDatum)};
  std::size_t next = 1;
  for (const Datum& datum : kDatums) {
    if (datum.id != kDefaultDatum) listed[next++] = &datum;
  }
  return listed;
}

std::string DatumChoices(bool withDisplayNames) {
  const auto listed = ListedDatums();
  std::string text;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    // The separator is written before each name: nothing before the first, " or " before the last
    // and ", " between, so three names read "a, b or c" and two read "a or b".
    text += i == 0 ? "" : i + 1 == listed.size() ? " or " : ", ";
    text += listed[i]->option;
    if (withDisplayNames) text += " (" + std::string(listed[i]->displayName) + ")";
  }
  return text;
}

std::optional<GeoPosition> ParseStartPosition(const std::string& text, std::string& message) {
  std::string latitude;
  std::string longitude;
  // The text is cut at its comma first, then each half is read on its own axis, so decimal degrees
  // and forms with a hemisphere letter can be mixed. The first failure ends the reading and leaves
  // its reason in message, with the option's name in front.
  if (!SplitPair(text, latitude, longitude)) {
    message = "--near wants LAT,LON, such as 41.5,-70.25: '" + text + "'";
    return std::nullopt;
  }
  const ParsedAngle lat = ParseAngle(latitude, Axis::Latitude);
  if (!lat.ok) {
    message = "--near: " + lat.message;
    return std::nullopt;
  }
  const ParsedAngle lon = ParseAngle(longitude, Axis::Longitude);
  if (!lon.ok) {
    message = "--near: " + lon.message;
    return std::nullopt;
  }
  return GeoPosition{lat.degrees, lon.degrees};
}

namespace {

// The letters of --pairs: two, or with `most` above two up to that many, distinct.
std::optional<std::vector<char>> ParsePairLetters(const std::string& text, std::size_t most,
                                                  std::string& message) {
  // A part that is not a single letter is stored as a blank instead of ending the loop, and the
  // blank is looked for afterwards. "w, x" becomes W and X, while "W," yields a second, empty part
  // and so a blank, which is refused.
  std::vector<char> letters;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    std::string_view part = TrimBlanks(std::string_view(text).substr(
        from, comma == std::string::npos ? std::string::npos : comma - from));
    letters.push_back(part.size() == 1 && std::isalpha(static_cast<unsigned char>(part[0])) != 0
                          ? static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])))
                          : ' ');
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  const bool letter = std::find(letters.begin(), letters.end(), ' ') == letters.end();
  // The commands limited to two letters get a message of their own, so that they do not offer "two
  // to five" to a user who cannot give more than two.
  if (most == 2 && (!letter || letters.size() != 2)) {
    message = "--pairs wants two station letters, such as W,X: '" + text + "'";
    return std::nullopt;
  }
  if (!letter || letters.size() < 2 || letters.size() > most) {
    message = "--pairs wants two to five station letters, such as W,X or W,X,Y: '" + text + "'";
    return std::nullopt;
  }
  // Two equal letters are caught ahead of the general search below just for the clearer wording;
  // the search would refuse them as well.
  if (letters.size() == 2 && letters[0] == letters[1]) {
    message = std::string("--pairs: secondary ") + letters[0] +
              " for both pairs: each reading is of a pair of its own: '" + text + "'";
    return std::nullopt;
  }
  // Each letter is looked for among those after it. For the last one that range is empty, so it
  // ends the loop without a match. "W,X,W" is refused at the first W.
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (std::find(letters.begin() + static_cast<std::ptrdiff_t>(i) + 1, letters.end(),
                  letters[i]) != letters.end()) {
      message = std::string("--pairs names ") + letters[i] +
                " twice: each reading is of a pair of its own: '" + text + "'";
      return std::nullopt;
    }
  }
  return letters;
}

}  // namespace

std::optional<std::array<char, 2>> ParsePairs(const std::string& text, std::string& message) {
  // With a limit of two, a successful result has exactly two letters, so both elements can be read
  // without a further check.
  const auto letters = ParsePairLetters(text, 2, message);
  if (!letters) return std::nullopt;
  return std::array<char, 2>{(*letters)[0], (*letters)[1]};
}

std::optional<double> ParsePositive(const std::string& option, const std::string& text,
                                    std::string& message) {
  const std::optional<double> number = ParseNumber(text);
  // Infinity and NaN are refused along with zero and negative numbers, so callers can use the
  // result as a finite, positive size. The option's name is passed in for the message.
  if (!number || !std::isfinite(*number) || !(*number > 0.0)) {
    message = option + " wants a positive number: '" + text + "'";
    return std::nullopt;
  }
  return number;
}

namespace {

// The offsets of --asf, one per reading: `count` of them.
std::optional<std::vector<double>> ParseReadingOffsets(const std::string& text, std::size_t count,
                                                       std::string& message) {
  // The offsets that could be read and the flag for one that could not are kept apart, because the
  // count alone would not show a fault: "0.8,x,-1.2" leaves two numbers, just what a count of 2
  // expects, and is refused by the flag.
  std::vector<double> offsets;
  std::size_t from = 0;
  bool numbers = true;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    const std::optional<double> offset = ParseNumber(
        text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    numbers = numbers && offset.has_value();
    if (offset) offsets.push_back(*offset);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  if (!numbers || offsets.size() != count) {
    message = count == 2
                  ? "--asf wants two offsets in microseconds, such as 0.8,-1.2: '" + text + "'"
                  : "--asf wants " + std::to_string(count) +
                        " offsets in microseconds, one per reading of --pairs, such as "
                        "0.8,-1.2,0.3: '" +
                        text + "'";
    return std::nullopt;
  }
  return offsets;
}

}  // namespace

std::optional<std::array<double, 2>> ParseOffsets(const std::string& text, std::string& message) {
  // A count of 2 makes success mean exactly two offsets, so both elements exist.
  const auto offsets = ParseReadingOffsets(text, 2, message);
  if (!offsets) return std::nullopt;
  return std::array<double, 2>{(*offsets)[0], (*offsets)[1]};
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  BatchOptions options;
  // hardware_concurrency may return 0 when the number of cores is unknown, which the lower limit
  // turns into one thread. The upper limit keeps the default within what --jobs accepts: 384 cores
  // give 256.
  options.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                             static_cast<unsigned>(kMostJobs)));
  // These texts are shared by the commands: each command binds its options to the same variables,
  // which works because one run takes one command. CLI11 keeps references to them, so they have to
  // outlive the call of app.parse.
  std::string near;
  std::string pairs;
  std::string asf;
  std::string format = "csv";
  std::string columns;
  std::string delimiter;
  std::string emissionDelay;
  std::optional<std::string> sigma;
  std::optional<std::string> range;
  std::string chain;
  std::optional<std::string> nearRadius;
  std::optional<std::string> calibrationRadius;

  CLI::App app{std::string(kOverview), "dialgp"};
  app.set_version_flag("--version", std::string(kVersion));
  // Exactly one command is required, so dialgp run through here without one ends as a parse error,
  // and the tests of parsed() below find a single command.
  app.require_subcommand(1, 1);
  app.footer(
      "\nRun 'dialgp COMMAND --help' for a command's options and examples.\n"
      "Exit status: 0 every row converted (a no-fix row included), 1 some row could not be\n"
      "converted, 2 a usage error or an input that cannot be used at all.");
  CLI::App* fix = app.add_subcommand("fix", "dial readings to positions");
  CLI::App* readings = app.add_subcommand("readings", "positions to dial readings");
  CLI::App* retd = app.add_subcommand(
      "retd", "dial readings to the readings of other pairs or another chain at their fix");
  CLI::App* calibrate =
      app.add_subcommand("calibrate", "known positions with observed readings to offsets (ASF)");
  CLI::App* chains = app.add_subcommand("chains", "the chains and secondaries of the datum's file");
  CLI::App* coverage =
      app.add_subcommand("coverage", "a map of a chain's lines of position and accuracy, in SVG");
  // Listed for the overview only: `dialgp stations` has a command line of its own, read
  // before this one.
  app.add_subcommand("stations",
                     "import a station table's chains into the transmitter files (see 'dialgp "
                     "stations import --help')");
  AddSharedOptions(*fix, options, &near, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, true);
  AddSharedOptions(*retd, options, &near, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, true);
  // These two are declared outside any inner block because the options bound to them write their
  // values during app.parse, further down.
  std::string toChain;
  std::string toPairs;
  retd->add_option("--to-chain", toChain,
                   "GRI of the chain whose readings each fix gets (default: the row's own)");
  retd->add_option("--to-pairs", toPairs,
                   "secondaries of the target's pair 1 and pair 2, such as X,Y (default: the "
                   "row's own pairs, on another chain its first two secondaries)");
  AddSharedOptions(*readings, options, nullptr, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, true);
  AddSharedOptions(*calibrate, options, nullptr, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, true);
  AddSharedOptions(*chains, options, nullptr, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, false);
  chains->add_flag("--stations-list", options.stationsList,
                   "each station's name and position, as CSV");
  // The chains command registered no --near through AddSharedOptions, so it adds its own with
  // another meaning: a place of reception, not a start for the solver. The text goes into the same
  // variable and is read by the same ParseStartPosition.
  chains->add_option("--near", near,
                     "the chains and pair choices heard at LAT,LON, best first, as CSV");
  AddAccuracyOptions(*chains, sigma, &range);
  // Both commands solve a fix for each row and so take the same options, bound to the same
  // variables.
  for (CLI::App* solving : {fix, retd}) {
    solving->add_flag("--complete-readings", options.completeReadings,
                      "a reading written with fewer integer digits than its pair's readings "
                      "have at the row's start (627.58 for 14627.58) gets the leading digits "
                      "that bring it nearest the reading computed there");
    AddAccuracyOptions(*solving, sigma, &range);
    solving->add_option("--near-radius", nearRadius,
                        "with --chain auto: how far in km from its start a row's fix may lie " +
                            DefaultText(&BatchOptions::nearRadiusKm));
  }
  fix->add_option("--calibration", options.calibration,
                  "a list of known marks (lat, lon, td1, td2) whose offsets near each fix "
                  "correct it");
  fix->add_option("--calibration-radius", calibrationRadius,
                  "how far in km from a fix the marks of --calibration are weighed " +
                      DefaultText(&BatchOptions::calibrationRadiusKm));
  AddAccuracyOptions(*readings, sigma, &range);
  AddSharedOptions(*coverage, options, nullptr, chain, pairs, asf, format, columns, delimiter,
                   emissionDelay, false);
  // Here the chain goes straight into options as a number, since coverage needs one chain and has
  // no "auto". ParseChainOption does not see it; its range is checked separately further down.
  coverage->add_option("--chain", options.chain, "GRI of the chain, such as 8000")->required();
  coverage->add_option("--pairs", pairs,
                       "secondaries of pair 1 and pair 2, such as W,X (default: the chain's "
                       "first two)");
  coverage->add_option("-o,--output", options.output, "the SVG file (default: standard output)");
  AddAccuracyOptions(*coverage, sigma, &range);
  fix->footer(std::string(kFixExamples));
  readings->footer(std::string(kReadingsExamples));
  retd->footer(std::string(kRetdExamples));
  calibrate->footer(std::string(kCalibrateExamples));
  chains->footer(std::string(kChainsExamples));
  coverage->footer(std::string(kCoverageExamples));

  ParsedCommandLine parsed;
  // Writes the message and returns a copy of parsed with status 2. As parsed.options is filled
  // just before the final return, a result from here carries no options, and that is how RunBatch
  // knows to stop.
  const auto usage = [&](const std::string& message) {
    std::cerr << "dialgp: " << message << "\nTry 'dialgp --help' for more information.\n";
    parsed.exitStatus = 2;
    return parsed;
  };
  // The first argument is looked at before CLI11 sees it, so that a misplaced option or a misspelt
  // command gets a message that says what to write instead. "stations" is not in the list because
  // RunBatch handles it before calling this function.
  if (argc > 1) {
    const std::string_view first = argv[1];
    if (first.starts_with('-')) {
      // Before the command only the help and the version are options.
      if (first != "-h" && first != "--help" && first != "--version") {
        return usage("unknown option '" + std::string(first) +
                     "' before the command (dialgp COMMAND [OPTIONS], such as dialgp fix "
                     "--chain 8000 list.csv)");
      }
    } else if (first != "fix" && first != "readings" && first != "retd" &&
               first != "calibrate" && first != "chains" && first != "coverage") {
      return usage("unknown command '" + std::string(first) +
                   "' (the commands are fix, readings, retd, calibrate, chains, coverage and "
                   "stations)");
    }
  }
  // CLI11 reports help and version requests as exceptions derived from ParseError. Their handlers
  // have to stand before the general one, or a request for help would end as a usage error with
  // status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Once a command has been recognised, app.help() gives that command's help, so "dialgp fix
    // --help" shows the options and examples of fix. The result carries no options, so the caller
    // stops after the text.
    std::cout << app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    std::cout << kVersion << '\n';
    return parsed;
  } catch (const CLI::ParseError& error) {
    return usage(error.what());
  }

  // The command has to be settled before the checks below: how many letters --pairs may have and
  // whether --chain accepts "auto" both depend on it.
  if (fix->parsed()) options.command = Command::Fix;
  if (readings->parsed()) options.command = Command::Readings;
  if (retd->parsed()) options.command = Command::Retd;
  if (calibrate->parsed()) options.command = Command::Calibrate;
  if (chains->parsed()) options.command = Command::Chains;
  if (coverage->parsed()) options.command = Command::Coverage;

  if (options.command == Command::Chains) {
    if (options.stationsList && !near.empty()) {
      return usage("--stations-list and --near are two lists: give one");
    }
    // Without a position there is nothing to rank, so an accuracy option given alone is refused,
    // not silently ignored. The optionals show that it was given even if its value equals the
    // default.
    if (near.empty() && (sigma || range)) return usage("--range and --sigma go with --near");
  }
  std::string message;
  // From here on an empty text means that the option was not given, and the initial value in
  // options stays.
  if (!near.empty()) {
    options.near = ParseStartPosition(near, message);
    if (!options.near) return usage(message);
  }
  if (!pairs.empty()) {
    // fix, retd and readings take up to five readings; the other commands two.
    const bool manyReadings =
        FixesReadings(options.command) || options.command == Command::Readings;
    const auto letters = ParsePairLetters(pairs, manyReadings ? kMostReadings : 2, message);
    if (!letters) return usage(message);
    // The first two letters are kept in pairs and the full set in readingPairs, so code for two
    // readings need not know of more. "W,X,Y" gives pairs W and X, a count of 3 and three entries
    // in readingPairs.
    options.pairs = {(*letters)[0], (*letters)[1]};
    options.readingCount = letters->size();
    std::copy(letters->begin(), letters->end(), options.readingPairs.begin());
  }
  if (!asf.empty()) {
    // This has to follow the reading of --pairs, which sets how many offsets are expected. With
    // three letters, "0.8,-1.2,0.3" puts 0.8 and -1.2 in asf and 0.3 in asfMore. Starting the copy
    // at the third offset relies on a count of at least two.
    const auto offsets = ParseReadingOffsets(asf, options.readingCount, message);
    if (!offsets) return usage(message);
    options.asf = {(*offsets)[0], (*offsets)[1]};
    std::copy(offsets->begin() + 2, offsets->end(), options.asfMore.begin());
  }
  if (sigma) {
    const auto value = ParsePositive("--sigma", *sigma, message);
    if (!value) return usage(message);
    options.sigma = *value;
  }
  if (range) {
    const auto value = ParsePositive("--range", *range, message);
    if (!value) return usage(message);
    // Beyond a quarter of the earth's circumference no ground wave reaches.
    if (*value > kLargestRangeMetres / 1000.0) {
      // The limit is held in metres and the option is in kilometres, hence the division by 1000 in
      // both the test and the message.
      return usage("--range wants at most " + ExactText(kLargestRangeMetres / 1000.0) + " km: '" +
                   *range + "'");
    }
    options.rangeKm = *value;
  }
  // "auto" is accepted just for the commands that solve fixes; the others get a message that does
  // not mention it. The autoChain flag set here is what the compatibility checks below test, so
  // they have to come after it.
  if (!ParseChainOption(chain, FixesReadings(options.command), options, message)) {
    return usage(message);
  }
  if (options.readingCount > 2) {
    // The chain choice and the calibration field are those of two readings.
    if (options.autoChain) {
      return usage(
          "--chain auto chooses two pairs: it does not go with --pairs of three or "
          "more letters");
    }
    if (options.calibration) {
      return usage(
          "--calibration corrects two readings: it does not go with --pairs of three "
          "or more letters");
    }
  }
  if (!toChain.empty()) {
    // A separate BatchOptions receives the number, so that the target chain does not overwrite the
    // chain of the input rows. "auto" is refused here, and the message's "--chain" is exchanged
    // for "--to-chain".
    BatchOptions target;
    if (!ParseChainOption(toChain, false, target, message)) {
      return usage("--to-chain" + message.substr(std::string_view("--chain").size()));
    }
    options.toChain = target.chain;
  }
  if (!toPairs.empty()) {
    // The target takes exactly two letters, even when --pairs names more. The messages of
    // ParsePairs start with "--pairs", which is cut off here so that they name --to-pairs.
    const auto letters = ParsePairs(toPairs, message);
    if (!letters) return usage("--to-pairs" + message.substr(std::string_view("--pairs").size()));
    options.toPairs = *letters;
  }
  // This catches the number that coverage bound directly, such as 0 or 12345; a chain read by
  // ParseChainOption has already passed the same limits.
  if (options.chain && (*options.chain <= 0 || *options.chain > 9999)) {
    return usage("--chain wants a GRI of up to four digits, such as 8000");
  }
  // Completing a shortened reading compares it with the one computed for a given pair at the start
  // of the row, and with "auto" that pair is not yet chosen.
  if (options.completeReadings && options.autoChain) {
    return usage("--complete-readings needs each row's chain and pairs: it does not go with "
                 "--chain auto");
  }
  if (nearRadius) {
    const auto value = ParsePositive("--near-radius", *nearRadius, message);
    if (!value) return usage(message);
    options.nearRadiusKm = *value;
  }
  if (calibrationRadius) {
    // The radius is refused before its value is read, so a stray --calibration-radius is reported
    // as such even when its number is wrong too.
    if (!options.calibration) return usage("--calibration-radius goes with --calibration");
    const auto value = ParsePositive("--calibration-radius", *calibrationRadius, message);
    if (!value) return usage(message);
    options.calibrationRadiusKm = *value;
  }
  if (options.calibration) {
    // The test is on the text and not on the values, so "--asf 0,0" conflicts with --calibration
    // as well, although it would correct nothing.
    if (!asf.empty()) {
      return usage("--calibration and --asf both give the offsets: give one");
    }
    if (options.autoChain) {
      return usage("--calibration wants the chain: --chain GRI, not --chain auto");
    }
  }
  // The list's commands checked the word while parsing, and the other commands leave it at "csv",
  // so the last branch stands for "csv" and not for an unknown format.
  options.format = format == "gpx"       ? OutputFormat::Gpx
                   : format == "geojson" ? OutputFormat::GeoJson
                   : format == "kml"     ? OutputFormat::Kml
                                         : OutputFormat::Csv;
  if (!emissionDelay.empty()) {
    options.emissionDelay = emissionDelay == "published" ? EmissionDelaySource::Published
                                                         : EmissionDelaySource::Computed;
  }
  if (!delimiter.empty()) {
    // An unknown name gives no separator and ends in the usage message. Without the option the
    // setting stays as it was, and the separator is taken from the input's first line.
    options.delimiter = SeparatorNamed(delimiter);
    if (!options.delimiter) {
      return usage("--delimiter wants comma, semicolon or tab: '" + delimiter + "'");
    }
  }
  if (!columns.empty()) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = columns.find(',', from);
      // After the last comma the length is npos less from, still far beyond the end of the text,
      // and substr cuts it to what is left. Names are kept as typed: blanks are not trimmed, and
      // "td1,,name" gives three columns, the middle one empty.
      options.columns.push_back(columns.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  // The options are handed over after the last check, so a caller that finds them set has a
  // command line that passed all of the checks above.
  parsed.options = options;
  return parsed;
}

}  // namespace dialgp
