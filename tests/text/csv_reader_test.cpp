// Reading CSV input: fields, quoting, line ends, the line each record starts on, and the
// refusal of an unclosed or stray quote.
#include "text/csv_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "text/csv_writer.h"
#include "text/list_separator.h"

namespace dialgp {
namespace {

struct ReadResult {
  std::vector<CsvRecord> records;
  CsvReader::Next last = CsvReader::Next::Record;
  std::string message;
  std::int64_t line = 0;
};

ReadResult ReadAll(const std::string& input,
                   CsvReader::Splitting splitting = CsvReader::Splitting::Quick,
                   char separator = ',') {
  std::istringstream stream(input);
  CsvReader reader(stream, splitting, separator);
  ReadResult result;
  CsvRecord record;
  while ((result.last = reader.Read(record)) == CsvReader::Next::Record) {
    result.records.push_back(record);
  }
  result.message = reader.message();
  result.line = reader.line();
  return result;
}

struct ExpectedRecord {
  std::int64_t line;
  std::vector<std::string> fields;
};

void ExpectRecords(const std::vector<CsvRecord>& records,
                   const std::vector<ExpectedRecord>& expected) {
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(records[i].line, expected[i].line);
    EXPECT_EQ(records[i].fields, expected[i].fields);
  }
}

TEST(CsvReader, ReadsTheTable) {
  struct Row {
    const char* name;
    std::string input;
    std::vector<ExpectedRecord> records;
  };
  const Row rows[] = {
      {"LF line ends", "a,b,c\n1,2,3\n", {{1, {"a", "b", "c"}}, {2, {"1", "2", "3"}}}},
      {"CRLF line ends", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"no line end after the last record", "a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a byte order mark at the start is skipped", "\xEF\xBB\xBFlat,lon\n", {{1, {"lat", "lon"}}}},
      {"a byte order mark later is data",
       "a\n\xEF\xBB\xBF"
       "b\n",
       {{1, {"a"}},
        {2,
         {"\xEF\xBB\xBF"
          "b"}}}},
      {"empty and blank lines are no records but are counted",
       "\n\na\n  \n\r\n\t\nb\n",
       {{3, {"a"}}, {7, {"b"}}}},
      {"quoted fields with commas and doubled quotes",
       "\"a,b\",\"say \"\"hi\"\"\"\n",
       {{1, {"a,b", "say \"hi\""}}}},
      {"line ends inside quotes",
       "x,\"1\n2\r\n3\"\nnext\n",
       {{1, {"x", "1\n2\r\n3"}}, {4, {"next"}}}},
      {"a multi-line field first in its record",
       "a\n\"b\n\nc\",d\ne\n",
       {{1, {"a"}}, {2, {"b\n\nc", "d"}}, {5, {"e"}}}},
      {"a multi-line field in a CRLF file",
       "h\r\n\"1\r\n2\"\r\nt\r\n",
       {{1, {"h"}}, {2, {"1\r\n2"}}, {4, {"t"}}}},
      {"empty fields", ",\n,,x\n", {{1, {"", ""}}, {2, {"", "", "x"}}}},
      {"a quoted empty field alone is a record", "\"\"\n", {{1, {""}}}},
      {"blanks around unquoted fields are dropped, inside quotes kept",
       " a , \" b \" \n",
       {{1, {"a", " b "}}}},
      {"a bare CR ends a record on the same line",
       "a\rb\nc\n",
       {{1, {"a"}}, {1, {"b"}}, {2, {"c"}}}},
      {"empty input", "", {}},
      {"only a byte order mark", "\xEF\xBB\xBF", {}},
      {"a field with a NUL byte", std::string("a\0b,c\n", 6), {{1, {std::string("a\0b", 3), "c"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReadResult result = ReadAll(row.input);
    EXPECT_EQ(result.last, CsvReader::Next::End);
    ExpectRecords(result.records, row.records);
  }
}

TEST(CsvReader, RefusesBadQuotesAndKeepsRefusing) {
  struct Row {
    const char* name;
    std::string input;
    std::vector<ExpectedRecord> before;  // the records read before the refusal
    std::string message;
    std::int64_t line;
  };
  const Row rows[] = {
      {"an unclosed quote swallows the rest of the input",
       "a,b\nc,\"d\ne\n",
       {{1, {"a", "b"}}},
       "unclosed quote",
       2},
      {"an unclosed quote on the last line without a line end",
       "a\n\n\"b",
       {{1, {"a"}}},
       "unclosed quote",
       3},
      {"text after a closing quote, in a record begun lines before",
       "\"a\nb\"c\n",
       {},
       "stray quote: a quote in an unquoted field, or text after a closing quote",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::istringstream stream(row.input);
    CsvReader reader(stream);
    std::vector<CsvRecord> records;
    CsvRecord record;
    CsvReader::Next next;
    while ((next = reader.Read(record)) == CsvReader::Next::Record) {
      records.push_back(record);
    }
    EXPECT_EQ(next, CsvReader::Next::Malformed);
    ExpectRecords(records, row.before);
    EXPECT_EQ(reader.message(), row.message);
    EXPECT_EQ(reader.line(), row.line);
    EXPECT_EQ(reader.Read(record), CsvReader::Next::Malformed);
    EXPECT_EQ(reader.Read(record), CsvReader::Next::Malformed);
    EXPECT_EQ(reader.line(), row.line);
  }
}

// Guards the CR and the LF of one line end falling into two reads of the input: the pair
// must end one record, and the next line must still be counted.
TEST(CsvReader, LineEndSplitBetweenReads) {
  // The reader takes its input in blocks of 64 KiB; these first lines end around there.
  for (std::size_t length = 65530; length <= 65540; ++length) {
    SCOPED_TRACE(length);
    const std::string first(length, 'x');
    const ReadResult result = ReadAll(first + "\r\n\r\nb\r\n");
    EXPECT_EQ(result.last, CsvReader::Next::End);
    ExpectRecords(result.records, {{1, {first}}, {3, {"b"}}});
  }
}

// Random records with commas, quotes, blanks, CR and LF in their fields, written as one text
// and read back: the same fields, each record on the line where it was written. The text is
// several times the reader's block, so records and line ends straddle its reads.
TEST(CsvReader, ReadsBackWhatTheWriterWrote) {
  std::mt19937 random(20240611);
  const std::string_view alphabet[] = {"a", "7",  ".",  "-",  " ",    "\t",
                                       ",", "\"", "\r", "\n", "\r\n", "\xC2\xB0"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
  std::uniform_int_distribution<int> fieldLength(0, 9);
  std::uniform_int_distribution<int> fieldCount(1, 7);

  std::vector<ExpectedRecord> written;
  std::string text;
  std::int64_t line = 1;
  for (int r = 0; r < 30000; ++r) {
    ExpectedRecord record{line, {}};
    for (int f = fieldCount(random); f > 0; --f) {
      std::string field;
      for (int n = fieldLength(random); n > 0; --n) {
        field += alphabet[pick(random)];
      }
      record.fields.push_back(field);
    }
    const std::vector<std::string_view> views(record.fields.begin(), record.fields.end());
    const std::size_t start = text.size();
    AppendCsvRecord(text, views);
    for (std::size_t i = start; i < text.size(); ++i) {
      line += text[i] == '\n' ? 1 : 0;
    }
    written.push_back(std::move(record));
  }
  ASSERT_GT(text.size(), 4U * 64 * 1024);

  const ReadResult result = ReadAll(text);
  EXPECT_EQ(result.last, CsvReader::Next::End);
  ASSERT_EQ(result.records.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (result.records[i].fields != written[i].fields ||
        result.records[i].line != written[i].line) {
      ADD_FAILURE() << "record " << i << " read back differently (line " << result.records[i].line
                    << ", written on line " << written[i].line << ")";
      break;
    }
  }
}

// Guards a field longer than the reader's block: it is read whole, and its 30000 line ends
// are counted, so "last" is on line 2 + 30000 + 1.
TEST(CsvReader, FieldLongerThanABlock) {
  std::string longField;
  for (int i = 0; i < 30000; ++i) {
    longField += "ab,\"\n";
  }
  std::string quoted;
  for (const char c : longField) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  const ReadResult result = ReadAll("first\n\"" + quoted + "\",x\nlast\n");
  EXPECT_EQ(result.last, CsvReader::Next::End);
  ExpectRecords(result.records, {{1, {"first"}}, {2, {longField, "x"}}, {30003, {"last"}}});
}

// The quick split of common lines against libcsv reading every line: random text of the
// shapes lists have (blanks around fields, empty and blank lines, CR LF, a lone CR, a quote
// now and then, lines across the read blocks) gives the same records on the same lines, and
// the same end.
TEST(CsvReader, QuickLinesReadAsLibcsvReadsThem) {
  std::mt19937 random(20261223);
  const std::string_view pieces[] = {"a",  "14627.58", " ",  "\t", ",", ",", "\n", "\r\n",
                                     "\n", "\r",      "\"", "x y", "",  "-", "\xC2\xB0"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> quoteless(0, 9);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    std::string text;
    const bool withQuotes = quoteless(random) == 0;
    while (text.size() < 3 * 64 * 1024) {
      const std::string_view piece = pieces[pick(random)];
      if (piece == "\"") {
        // Quotes come as whole quoted fields at a field's start, which both ways hand to
        // libcsv; a quote inside a field is text to the quick way only.
        const bool atFieldStart = text.empty() || text.back() == ',' || text.back() == '\n';
        if (withQuotes && atFieldStart) text += "\"q,\"\"\r\nz\"";
        continue;
      }
      text += piece;
    }
    const ReadResult quick = ReadAll(text, CsvReader::Splitting::Quick);
    const ReadResult reference = ReadAll(text, CsvReader::Splitting::ThroughLibcsv);
    ASSERT_EQ(quick.records.size(), reference.records.size());
    for (std::size_t i = 0; i < quick.records.size(); ++i) {
      if (quick.records[i].fields != reference.records[i].fields ||
          quick.records[i].line != reference.records[i].line) {
        ADD_FAILURE() << "record " << i << " differs, line " << quick.records[i].line << " against "
                      << reference.records[i].line;
        break;
      }
    }
    EXPECT_EQ(quick.last, reference.last);
    EXPECT_EQ(quick.line, reference.line);
  }
}

// A quote inside a field that does not begin with one is taken as it stands, as spreadsheets
// take it: a seconds mark, a name in quotes. It is so on any line, short or long, across the
// reads of the input or not, and on a last line without its line end.
TEST(CsvReader, QuoteInsideAnUnquotedFieldIsText) {
  const std::string padding(70000, 'p');  // longer lines cross the 64 KiB reads
  struct Row {
    const char* name;
    std::string input;
    std::vector<ExpectedRecord> records;
  };
  const std::vector<Row> rows = {
      {"a seconds mark", "lat,lon\n41 30 15\"N,70°15'30\"W\n",
       {{1, {"lat", "lon"}}, {2, {"41 30 15\"N", "70°15'30\"W"}}}},
      {"a name in quotes", "Wreck \"A\", 1 \n", {{1, {"Wreck \"A\"", "1"}}}},
      {"on the last line without a line end", "a\nb\"c", {{1, {"a"}}, {2, {"b\"c"}}}},
      {"across the reads", std::string(60000, 'x') + "\n" + padding.substr(0, 8000) + "\"q,1\n",
       {{1, {std::string(60000, 'x')}}, {2, {padding.substr(0, 8000) + "\"q", "1"}}}},
      {"a quoted field beside one", "\"a,b\",c\"d\n", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReadResult result = ReadAll(row.input);
    if (row.records.empty()) {
      // A line with a quoted field is libcsv's, strict: a quote inside its other fields is refused.
      EXPECT_EQ(result.last, CsvReader::Next::Malformed);
      continue;
    }
    EXPECT_EQ(result.last, CsvReader::Next::End) << result.message;
    ExpectRecords(result.records, row.records);
  }
}

// The separator of a list from its first line: the header of a European spreadsheet's
// export, a selection's tabs, and the decimal commas beside them.
TEST(CsvReader, SeparatorFoundFromTheFirstLine) {
  struct Case {
    const char* firstLine;
    char separator;
  };
  const Case cases[] = {
      {"td1,td2,name", ','},
      {"td1;td2;name", ';'},
      {"td1\ttd2\tname", '\t'},
      {"lat", ','},
      {"", ','},
      {"14627,58;28826,24;Kupol", ';'},        // decimal commas beside semicolons
      {"14627,58\t28826,24\tKupol", '\t'},     // and beside tabs
      {"14627.58,28826.24,Kupol; rough", ','},  // a semicolon in a comma list's name
      {"\"a;b;c\",td1,td2", ','},               // quoted separators do not count
      {"a;b,c;d", ';'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    EXPECT_EQ(DetectSeparator(c.firstLine), c.separator);
  }
}

// A semicolon or tab list read the quick way and through libcsv alike: tabs separate and are
// no blanks to trim, quoted fields hold the separator; a blank first line does not decide.
TEST(CsvReader, ReadsSemicolonAndTabLists) {
  const char* lists[] = {
      "\n td1 ; td2;\"a;b\"\n14627,58;28826,24; x \n",
      "\n td1 \t td2\t\"a\tb\"\n14627,58\t28826,24\t x \n",
  };
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    for (const auto splitting : {CsvReader::Splitting::Quick, CsvReader::Splitting::ThroughLibcsv}) {
      const ReadResult detected = ReadAll(list, splitting, CsvReader::kDetectSeparator);
      EXPECT_EQ(detected.last, CsvReader::Next::End) << detected.message;
      const std::string quotedName = std::string(list).find('\t') != std::string::npos ? "a\tb" : "a;b";
      ExpectRecords(detected.records,
                    {{2, {"td1", "td2", quotedName}}, {3, {"14627,58", "28826,24", "x"}}});
    }
  }
  std::istringstream stream("td1\ttd2\n1\t2\n");
  CsvReader reader(stream, CsvReader::Splitting::Quick, CsvReader::kDetectSeparator);
  CsvRecord record;
  ASSERT_EQ(reader.Read(record), CsvReader::Next::Record);
  EXPECT_EQ(reader.separator(), '\t');
  EXPECT_EQ(reader.bytesRead(), 12);
}

}  // namespace
}  // namespace dialgp
