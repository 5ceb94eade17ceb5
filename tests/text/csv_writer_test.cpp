// Writing CSV output: which fields are quoted, and how.
#include "text/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dialgp {
namespace {

// Each row names its case, gives the fields and the exact bytes expected, and is run with its own
// separator, so a new quoting rule needs only a new row.
TEST(CsvWriter, WritesTheTable) {
  struct Row {
    const char* name;
    std::vector<std::string_view> fields;
    std::string_view written;
    // With ';' as separator the field 55,5 stays bare and a;b is quoted, so what forces quotes
    // depends on this value and not on the comma alone.
    char separator = ',';
  };
  // A record of one empty field is written as "" to tell it from a record of no fields, which is a
  // bare line end. Three empty fields need no quotes, because their two separators already show
  // them.
  const Row rows[] = {
      {"plain fields as they are",
       {"41 30.2500 N", "-70.25", "9960-X"},
       "41 30.2500 N,-70.25,9960-X\n"},
      {"a comma", {"a,b", "c"}, "\"a,b\",c\n"},
      {"quotes doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\"\n"},
      {"a lone quote", {"\""}, "\"\"\"\"\n"},
      {"line ends kept inside quotes", {"1\r\n2", "3\n", "\r"}, "\"1\r\n2\",\"3\n\",\"\r\"\n"},
      {"blanks at either end", {" a", "b\t", "  "}, "\" a\",\"b\t\",\"  \"\n"},
      {"blanks inside are not quoted", {"a b\tc"}, "a b\tc\n"},
      {"empty fields", {"", "", ""}, ",,\n"},
      {"a record of one empty field", {""}, "\"\"\n"},
      {"no fields", {}, "\n"},
      {"bytes beyond ASCII as they are",
       {"70\xC2\xB0"
        "15'"},
       "70\xC2\xB0"
       "15'\n"},
      {"a semicolon list quotes its semicolons, not commas",
       {"55,5", "a;b", "c"},
       "55,5;\"a;b\";c\n",
       ';'},
      {"a tab list quotes its tabs", {"a\tb", "c d"}, "\"a\tb\"\tc d\n", '\t'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The string starts with a line of its own, so a call that cleared or changed earlier output
    // would fail here.
    std::string out = "before\n";
    AppendCsvRecord(out, row.fields, row.separator);
    EXPECT_EQ(out, "before\n" + std::string(row.written));
  }
}

}  // namespace
}  // namespace dialgp
