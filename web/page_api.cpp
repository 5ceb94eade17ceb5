// The page's requests answered by the batch commands' own pieces: the options read by the
// command line's parsers, the list converted by the same row conversion into a string, and
// its CSV read back for the table.
#include "web/page_api.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "text/csv_reader.h"
#include "text/csv_writer.h"
#include "cli/closing_notes.h"
#include "cli/options_chain.h"
#include "text/list_separator.h"
#include "text/number_text.h"
#include "text/position_text.h"
#include "map/result_plot.h"

namespace dialgp::web {
namespace {

using nlohmann::json;

// The name the notes give the list: "list:3: ...".
constexpr const char* kInputName = "list";

std::string UnknownDatum() { return "the datum is " + DatumChoices(true); }

// The command line's words for its options, and the page's controls that stand for them, in
// the order they are replaced in a message.
struct ControlName {
  std::string_view option;
  std::string_view control;
};
constexpr ControlName kControlNames[] = {
    {"--to-chain/--to-pairs", "To chain and To pair 1 and 2"},
    {"--near LAT,LON", "Solver start near"},
    {"--near", "Solver start near"},
    {"--pairs", "Pair 1 and Pair 2"},
    {"--asf", "ASF offsets"},
    {"--chain GRI", "a Chain"},
    {"--chain", "Chain"},
    {"--datum", "Datum"},
    {"; name them with --columns for a file without a header",
     "; a list without a header begins with its first row of numbers"},
};

// A message of the batch commands in the page's words: each option named by its control.
std::string InPageWords(std::string message) {
  for (const ControlName& name : kControlNames) {
    for (std::size_t at = message.find(name.option); at != std::string::npos;
         at = message.find(name.option, at + name.control.size())) {
      message.replace(at, name.option.size(), name.control);
    }
  }
  return message;
}

// The response's text. The request was UTF-8 (or refused), so every text in the response is;
// should one not be, its bytes are replaced rather than ending the module with an exception.
std::string Dump(const json& response) {
  return response.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Refused(const std::string& message) {
  return Dump(json{{"ok", false}, {"exitStatus", 2}, {"message", InPageWords(message)}});
}

std::string Text(const json& request, const char* key) {
  const auto found = request.find(key);
  return found != request.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// The first line of the text that is not blank.
std::string_view FirstLine(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    if (!line.empty()) return line;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

// A list of "TD1 TD2 name" lines, as a logbook keeps them: each line's first two words and
// the rest, as CSV records of the columns td1,td2,name, line for line (an empty line kept
// empty), so that a note names the list's own line.
std::string SpotLinesAsCsv(std::string_view text) {
  std::string csv;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) {
      csv += '\n';
      continue;
    }
    std::string_view words[2];
    for (std::string_view& word : words) {
      const std::size_t blank = line.find_first_of(" \t");
      word = line.substr(0, blank);
      line = Trim(blank == std::string_view::npos ? std::string_view() : line.substr(blank));
    }
    const std::string_view fields[3] = {words[0], words[1], line};
    AppendCsvRecord(csv, fields);
  }
  return csv;
}

// Text that begins as a number does: a digit, a sign or a decimal mark.
bool BeginsAsANumber(std::string_view text) {
  return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) != 0 ||
                           text[0] == '-' || text[0] == '+' || text[0] == '.' || text[0] == ',');
}

// Lines of blank-separated words (no comma, semicolon or tab: those are a CSV list's) whose
// first word begins as a number, mistyped or not.
bool IsSpotLines(std::string_view firstLine) {
  if (firstLine.find_first_of(",;\t") != std::string_view::npos) return false;
  const std::size_t blank = firstLine.find(' ');
  return blank != std::string_view::npos && BeginsAsANumber(firstLine);
}

// The fields of the first line of a CSV text, each number's decimal comma a point where the
// list's separator allows one; nothing when it has none.
std::vector<std::string> FirstRecord(const std::string& text) {
  std::istringstream in(text);
  CsvReader reader(in, CsvReader::Splitting::Quick,
                          CsvReader::kDetectSeparator);
  CsvRecord record;
  if (reader.Read(record) != CsvReader::Next::Record) return {};
  if (AllowsDecimalComma(reader.separator())) {
    for (std::string& field : record.fields) ReadDecimalComma(field);
  }
  return record.fields;
}

// The command's columns, as the first line of a list with a header names them.
std::vector<std::string> CommandColumns(Command command) {
  return FixesReadings(command) ? std::vector<std::string>{"td1", "td2"}
                                       : std::vector<std::string>{"lat", "lon"};
}

bool NamesAColumn(const std::vector<std::string>& first, const std::vector<std::string>& columns) {
  return std::any_of(first.begin(), first.end(), [&](const std::string& cell) {
    std::string name(Trim(cell));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(columns.begin(), columns.end(), name) != columns.end();
  });
}

// A list without a header starts with a row: its columns are named as the command reads
// them, then name, comment and column5 ... for the rest. The first line is a row when its
// first cell reads as the command's first column, and also when it only begins as a number
// and names none of the command's columns (a mistyped first row: `mistyped` is then set, so
// that the page can say how it read it).
std::vector<std::string> ColumnsOfHeaderlessList(Command command,
                                                 const std::vector<std::string>& first,
                                                 bool& mistyped) {
  mistyped = false;
  if (first.empty()) return {};
  const bool readings = FixesReadings(command);
  const bool reads = readings ? ParseNumber(first[0]).has_value()
                              : ParseAngle(first[0], Axis::Latitude).ok;
  if (!reads) {
    mistyped = BeginsAsANumber(Trim(first[0])) && !NamesAColumn(first, CommandColumns(command));
    if (!mistyped) return {};
  }
  std::vector<std::string> columns =
      readings ? std::vector<std::string>{"td1", "td2"} : std::vector<std::string>{"lat", "lon"};
  for (std::size_t i = columns.size(); i < first.size(); ++i) {
    columns.push_back(i == 2 ? "name" : i == 3 ? "comment" : "column" + std::to_string(i + 1));
  }
  return columns;
}

// retd's target: "toChain" a GRI, or empty for each row's own chain; "toPair1" and "toPair2"
// its secondaries, or empty for the command line's default. False with the message.
bool TargetOf(const json& request, BatchOptions& options, std::string& message) {
  const std::string chain = std::string(Trim(Text(request, "toChain")));
  if (!chain.empty()) {
    int gri = 0;
    const auto read = std::from_chars(chain.data(), chain.data() + chain.size(), gri);
    if (read.ec != std::errc{} || read.ptr != chain.data() + chain.size() || gri <= 0 ||
        gri > 9999) {
      message = "the target chain is a GRI of up to four digits, such as 8000";
      return false;
    }
    options.toChain = gri;
  }
  const std::string pair1 = std::string(Trim(Text(request, "toPair1")));
  const std::string pair2 = std::string(Trim(Text(request, "toPair2")));
  if (pair1.empty() && pair2.empty()) return true;
  const auto letters = ParsePairs(pair1 + "," + pair2, message);
  if (!letters) {
    message = "To pair 1 and To pair 2 want two station letters, such as W and X";
    return false;
  }
  options.toPairs = *letters;
  return true;
}

// The options of the request, or nullopt with the message the command line would give.
std::optional<BatchOptions> OptionsOf(const json& request, const std::string& folder,
                                             std::string& message) {
  BatchOptions options;
  const std::string command = Text(request, "command");
  if (command == "fix") {
    options.command = Command::Fix;
  } else if (command == "readings") {
    options.command = Command::Readings;
  } else if (command == "retd") {
    options.command = Command::Retd;
  } else {
    message = "the direction is fix (readings to positions), readings (positions to readings) "
              "or retd (readings to the readings of other pairs)";
    return std::nullopt;
  }
  options.datum = Text(request, "datum");
  if (DatumNamed(options.datum) == nullptr) {
    message = UnknownDatum();
    return std::nullopt;
  }
  options.stations = folder;
  const std::string chain = std::string(Trim(Text(request, "chain")));
  // "auto": any shipped chain, each row's chosen from its readings and its start.
  if (chain == "auto") {
    if (!FixesReadings(options.command)) {
      message = "positions to readings need a chain: choose one in Chain";
      return std::nullopt;
    }
    options.autoChain = true;
  } else if (!chain.empty()) {
    int gri = 0;
    const auto read = std::from_chars(chain.data(), chain.data() + chain.size(), gri);
    if (read.ec != std::errc{} || read.ptr != chain.data() + chain.size() || gri <= 0 ||
        gri > 9999) {
      message = "the chain is a GRI of up to four digits, such as 8000";
      return std::nullopt;
    }
    options.chain = gri;
  }
  const std::string pair1 = std::string(Trim(Text(request, "pair1")));
  const std::string pair2 = std::string(Trim(Text(request, "pair2")));
  if (!options.autoChain && (!pair1.empty() || !pair2.empty())) {
    const auto letters = ParsePairs(pair1 + "," + pair2, message);
    if (!letters) return std::nullopt;
    options.pairs = *letters;
  }
  const std::string near = std::string(Trim(Text(request, "near")));
  if (options.command == Command::Retd && !TargetOf(request, options, message)) {
    return std::nullopt;
  }
  if (!near.empty() && FixesReadings(options.command)) {
    options.near = ParseStartPosition(near, message);
    if (!options.near) return std::nullopt;
  }
  const std::string asf = std::string(Trim(Text(request, "asf")));
  if (!asf.empty()) {
    const auto offsets = ParseOffsets(asf, message);
    if (!offsets) return std::nullopt;
    options.asf = *offsets;
  }
  const std::string format = Text(request, "format");
  options.format = format == "gpx"       ? OutputFormat::Gpx
                   : format == "geojson" ? OutputFormat::GeoJson
                   : format == "kml"     ? OutputFormat::Kml
                                         : OutputFormat::Csv;
  return options;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of the CSV output, the header first.
json TableOf(const std::string& csv) {
  json table = json::array();
  std::istringstream in(csv);
  // The output keeps the list's separator.
  CsvReader reader(in, CsvReader::Splitting::Quick,
                          CsvReader::kDetectSeparator);
  CsvRecord record;
  while (reader.Read(record) == CsvReader::Next::Record) table.push_back(record.fields);
  return table;
}

// Any shipped chain: the one chain that every row with a chain in the table names, or none
// when the rows name several (a picture shows one chain's stations and lines).
const PreparedChain* ChosenChain(const json& table, ChainCatalog& catalog) {
  if (table.empty()) return nullptr;
  const auto& header = table[0];
  const auto column = [&](const char* name) -> std::size_t {
    for (std::size_t i = header.size(); i-- > 0;) {
      if (header[i] == name) return i;
    }
    return header.size();
  };
  const std::size_t gri = column("gri");
  const std::size_t pair1 = column("pair1");
  const std::size_t pair2 = column("pair2");
  if (gri == header.size() || pair1 == header.size() || pair2 == header.size()) return nullptr;
  std::string chosen;
  for (std::size_t row = 1; row < table.size(); ++row) {
    const auto& cells = table[row];
    if (cells.size() <= std::max({gri, pair1, pair2})) continue;
    // No chain: an error or a row without a fix.
    if (cells[gri].get<std::string>().empty()) continue;
    const std::string text = cells[gri].get<std::string>() + " " +
                             cells[pair1].get<std::string>() + cells[pair2].get<std::string>();
    if (!chosen.empty() && text != chosen) return nullptr;
    chosen = text;
  }
  int number = 0;
  const auto read = std::from_chars(chosen.data(), chosen.data() + chosen.size(), number);
  if (chosen.size() < 3 || read.ec != std::errc{}) return nullptr;
  std::string message;
  return catalog.Find(number, {chosen[chosen.size() - 2], chosen.back()}, message);
}

// The converted positions of the table's rows, and an ambiguous row's other crossing.
std::vector<PlotPoint> PointsOf(const json& table, Command command) {
  std::vector<PlotPoint> points;
  if (table.empty()) return points;
  const auto& header = table[0];
  const auto column = [&](const char* name) -> std::ptrdiff_t {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  };
  const std::ptrdiff_t lat = column("lat");
  const std::ptrdiff_t lon = column("lon");
  const std::ptrdiff_t status = column("status");
  const std::ptrdiff_t altLat = column("alt_lat");
  const std::ptrdiff_t altLon = column("alt_lon");
  if (lat < 0 || lon < 0 || status < 0) return points;
  const auto angle = [&](const json& row, std::ptrdiff_t at, Axis axis) {
    // A list with a decimal comma has its positions written with one.
    std::string text = row[static_cast<std::size_t>(at)].get<std::string>();
    ReadDecimalComma(text);
    return ParseAngle(text, axis);
  };
  for (std::size_t i = 1; i < table.size(); ++i) {
    const json& row = table[i];
    if (row.size() != header.size()) continue;
    const std::string state = row[static_cast<std::size_t>(status)].get<std::string>();
    if (state == "error" || state == "no-fix") continue;
    const ParsedAngle latitude = angle(row, lat, Axis::Latitude);
    const ParsedAngle longitude = angle(row, lon, Axis::Longitude);
    if (!latitude.ok || !longitude.ok) continue;
    points.push_back({{latitude.degrees, longitude.degrees}, std::to_string(i), state, false});
    if (FixesReadings(command) && altLat >= 0 && altLon >= 0) {
      const ParsedAngle otherLatitude = angle(row, altLat, Axis::Latitude);
      const ParsedAngle otherLongitude = angle(row, altLon, Axis::Longitude);
      if (otherLatitude.ok && otherLongitude.ok) {
        points.push_back(
            {{otherLatitude.degrees, otherLongitude.degrees}, std::to_string(i), state, true});
      }
    }
  }
  return points;
}

}  // namespace

std::string DatumsResponse() {
  json datums = json::array();
  for (const Datum* datum : ListedDatums()) {
    datums.push_back({{"value", std::string(datum->option)},
                      {"name", std::string(datum->displayName)}});
  }
  return Dump(json{{"ok", true}, {"datums", datums}});
}

std::string ChainsResponse(std::string_view datumName, const std::string& stationsFolder) {
  const Datum* datum = DatumNamed(datumName);
  if (datum == nullptr) return Refused(UnknownDatum());
  ChainCatalog catalog(*datum, stationsFolder);
  if (!catalog.ok()) return Refused(catalog.message());
  json chains = json::array();
  for (const ChainListing& chain : catalog.chains()) {
    json letters = json::array();
    for (char letter : chain.secondaries) letters.push_back(std::string(1, letter));
    chains.push_back({{"gri", chain.gri}, {"secondaries", letters}});
  }
  return Dump(json{{"ok", true}, {"chains", chains}});
}

std::string ConvertResponse(std::string_view requestText, const std::string& stationsFolder) {
  const json request = json::parse(requestText, nullptr, false);
  if (!request.is_object()) return Refused("the page's request is not a JSON object");
  std::string message;
  std::optional<BatchOptions> options = OptionsOf(request, stationsFolder, message);
  if (!options) return Refused(message);

  std::string input = Text(request, "input");
  bool mistyped = false;
  if (FixesReadings(options->command) && IsSpotLines(FirstLine(input))) {
    input = SpotLinesAsCsv(input);
    options->columns = {"td1", "td2", "name"};
  } else {
    options->columns = ColumnsOfHeaderlessList(options->command, FirstRecord(input), mistyped);
  }

  ChainCatalog catalog(*DatumNamed(options->datum), stationsFolder);
  if (!catalog.ok()) return Refused(catalog.message());
  if (!CheckOptionsChain(*options, catalog, message)) return Refused(message);
  std::istringstream in(input);
  ListConversion conversion(*options, catalog, in, kInputName);
  if (!conversion.Start(message)) return Refused(message);
  std::ostringstream out;
  std::ostringstream notes;
  const RowTotals totals = conversion.Run(out, notes, nullptr);
  const int status = WriteClosingNotes(*options, totals, notes);

  json response{{"ok", true}, {"exitStatus", status}, {"output", out.str()}};
  json noteLines = json::array();
  if (mistyped) {
    noteLines.push_back(std::string(kInputName) + ":1: read as a row, not as a header: it names " +
                        (FixesReadings(options->command) ? "no column td1 or td2"
                                                                 : "no column lat or lon"));
  }
  std::string summary;
  for (const std::string& line : Lines(notes.str())) {
    constexpr std::string_view kPrefix = "dialgp: ";
    const std::string text = line.rfind(kPrefix, 0) == 0 ? line.substr(kPrefix.size()) : line;
    // The closing notes name no line; the row notes name theirs.
    if (text.rfind(std::string(kInputName) + ":", 0) == 0) {
      noteLines.push_back(InPageWords(text));
    } else {
      summary += (summary.empty() ? "" : "; ") + InPageWords(text);
    }
  }
  response["notes"] = noteLines;
  response["message"] = summary;
  if (options->format == OutputFormat::Csv) {
    json table = TableOf(out.str());
    const PreparedChain* chain =
        options->chain      ? catalog.Find(*options->chain, options->pairs, message)
        : options->autoChain ? ChosenChain(table, catalog)
                             : nullptr;
    const auto plotWidth = request.find("plotWidth");
    const double width =
        plotWidth != request.end() && plotWidth->is_number() ? plotWidth->get<double>() : 720.0;
    response["plot"] =
        chain != nullptr ? PlotSvg(*chain, PointsOf(table, options->command), width) : "";
    response["table"] = std::move(table);
  }
  return Dump(response);
}

}  // namespace dialgp::web
