// The columns of a list that the commands read, found by name in its header: without regard
// to case or to the blanks around a name, the first of two with one name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dialgp {

// Where the columns the commands read stand in a record; -1 for a column the list has not.
struct ColumnIndex {
  int td1 = -1, td2 = -1, lat = -1, lon = -1, gri = -1, pair1 = -1, pair2 = -1;
  int nearLat = -1, nearLon = -1, asf1 = -1, asf2 = -1, name = -1, comment = -1;
};

ColumnIndex IndexColumns(const std::vector<std::string>& names);

// True when a header's name `name` names the column `column` ("TD1 " names td1).
bool NamesColumn(std::string_view name, std::string_view column);

}  // namespace dialgp
