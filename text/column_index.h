// The columns of a list that the commands read, found by name in its header: without regard
// to case or to the blanks around a name, the first of two with one name.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp {

// Where the columns the commands read stand in a record; -1 for a column the list has not.
struct ColumnIndex {
  int td1 = -1, td2 = -1, lat = -1, lon = -1, gri = -1, pair1 = -1, pair2 = -1;
  int nearLat = -1, nearLon = -1, asf1 = -1, asf2 = -1, name = -1, comment = -1;
  // td3 to td5, pair3 to pair5 and asf3 to asf5, of a fix over more than two readings.
  std::array<int, 3> tdMore{-1, -1, -1};
  std::array<int, 3> pairMore{-1, -1, -1};
  std::array<int, 3> asfMore{-1, -1, -1};
};

// The column of reading `reading` (0 for td1), of its pair's letter (pair1...) and of its
// offset (asf1...); -1 where the list has none.
[[nodiscard]] int ReadingColumn(const ColumnIndex& index, std::size_t reading);
[[nodiscard]] int PairColumn(const ColumnIndex& index, std::size_t reading);
[[nodiscard]] int OffsetColumn(const ColumnIndex& index, std::size_t reading);

ColumnIndex IndexColumns(const std::vector<std::string>& names);

// True when a header's name `name` names the column `column` ("TD1 " names td1).
bool NamesColumn(std::string_view name, std::string_view column);

}  // namespace dialgp
