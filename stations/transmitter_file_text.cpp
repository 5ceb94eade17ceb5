// The chains of a transmitter file's text.
#include "stations/transmitter_file_text.h"

#include <algorithm>
#include <optional>

#include "setup/transmitter_record.h"

namespace dialgp {
namespace {

// The file's lines, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// The line as the dialogue's file unit reads it: without its LF and a CR before it.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool IsRecordOf(std::string_view line, std::int32_t gri) {
  const std::optional<std::int32_t> of = TransmitterRecordGri(WithoutLineEnd(line));
  return of && *of == gri;
}

}  // namespace

std::vector<std::int32_t> ChainsInFile(std::string_view text) {
  std::vector<std::int32_t> gris;
  for (std::string_view line : Lines(text)) {
    const std::optional<std::int32_t> gri = TransmitterRecordGri(WithoutLineEnd(line));
    if (gri && *gri != 0 && std::find(gris.begin(), gris.end(), *gri) == gris.end()) {
      gris.push_back(*gri);
    }
  }
  return gris;
}

std::string WithChain(std::string_view text, std::int32_t gri, std::string_view records) {
  std::string result;
  bool placed = false;
  for (std::string_view line : Lines(text)) {
    if (!IsRecordOf(line, gri)) {
      result += line;
      // A last line without its line end gets one, so that records can follow it.
      if (line.back() != '\n') result += "\r\n";
    } else if (!placed) {
      result += records;
      placed = true;
    }
  }
  if (!placed) result += records;
  return result;
}

}  // namespace dialgp
