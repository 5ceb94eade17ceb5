// The columns of a list found by name in its header.
#include "text/column_index.h"

#include <algorithm>
#include <cctype>

#include "text/blanks.h"

namespace dialgp {

bool NamesColumn(std::string_view name, std::string_view column) {
  // Only the header's name is trimmed; the two must then agree in length too, so "td" does not
  // name td1.
  name = TrimBlanks(name);
  return std::equal(name.begin(), name.end(), column.begin(), column.end(), [](char x, char y) {
    // The casts keep bytes above 127 from reaching std::tolower as negative values, for which it
    // is undefined.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

ColumnIndex IndexColumns(const std::vector<std::string>& names) {
  ColumnIndex index;
  // Both comment and description fill one slot, so whichever stands first in the header takes it.
  const std::pair<std::string_view, int*> columns[] = {
      {"td1", &index.td1},          {"td2", &index.td2},
      {"lat", &index.lat},          {"lon", &index.lon},
      {"gri", &index.gri},          {"pair1", &index.pair1},
      {"pair2", &index.pair2},      {"near_lat", &index.nearLat},
      {"near_lon", &index.nearLon}, {"asf1", &index.asf1},
      {"asf2", &index.asf2},        {"name", &index.name},
      {"comment", &index.comment},  {"description", &index.comment},
      {"td3", &index.tdMore[0]},    {"td4", &index.tdMore[1]},
      {"td5", &index.tdMore[2]},    {"pair3", &index.pairMore[0]},
      {"pair4", &index.pairMore[1]}, {"pair5", &index.pairMore[2]},
      {"asf3", &index.asfMore[0]},  {"asf4", &index.asfMore[1]},
      {"asf5", &index.asfMore[2]}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (const auto& [column, slot] : columns) {
      // A slot already filled is passed over, so in "lat,LAT" the column stays 0 and the second
      // name is ignored.
      if (*slot < 0 && NamesColumn(names[i], column)) {
        *slot = static_cast<int>(i);
        break;
      }
    }
  }
  return index;
}

namespace {

int Column(int first, int second, const std::array<int, 3>& more, std::size_t reading) {
  if (reading == 0) return first;
  if (reading == 1) return second;
  // Readings 0 and 1 have returned above, so the unsigned subtraction cannot wrap; reading 4 takes
  // more[2], and 5 gives -1.
  return reading - 2 < more.size() ? more[reading - 2] : -1;
}

}  // namespace

// For the header "td1,td2,td3", reading 2 gives tdMore[0], which is 2, and reading 3 gives -1.
int ReadingColumn(const ColumnIndex& index, std::size_t reading) {
  return Column(index.td1, index.td2, index.tdMore, reading);
}

int PairColumn(const ColumnIndex& index, std::size_t reading) {
  return Column(index.pair1, index.pair2, index.pairMore, reading);
}

int OffsetColumn(const ColumnIndex& index, std::size_t reading) {
  return Column(index.asf1, index.asf2, index.asfMore, reading);
}

}  // namespace dialgp
