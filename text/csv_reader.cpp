// The reader of CSV input: libcsv parses the fields, this file feeds it the input a line at a
// time so that each record knows the line it starts on.
#include "text/csv_reader.h"

#include <csv.h>

#include <cstddef>
#include <cstring>

#include "text/blanks.h"
#include "text/list_separator.h"

namespace dialgp {

namespace {

// The block read from the input at a time: large enough that the reads cost little, small
// enough that memory stays a record's fields and this block whatever the input's size.
constexpr std::size_t kBlockSize = 64 * 1024;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

}  // namespace

// libcsv runs in strict mode (a quote only opens, closes or doubles inside a quoted field; an
// unclosed quote at the end of input is an error) and reports every CR and LF outside a field
// as a record end, an empty one on an empty line. So every line end outside a quoted field
// calls EndRecord; a line end that does not is inside a quoted field, in a record begun on an
// earlier line.
//
// The input goes to libcsv in pieces that end at the first CR or LF, so at most one record ends
// in a piece, at its last byte. The record begun after the last record end starts on the line
// where the first piece after that end was fed: before the first field byte there are only
// blanks, which libcsv skips, and a line end among them would have ended an empty record.
struct CsvReader::State {
  State(std::istream& in, bool quick, char separatorGiven)
      : input(in), block(new char[kBlockSize]), quickLines(quick), separator(separatorGiven) {
    // csv_init fails only when given no parser.
    static_cast<void>(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL));
    if (separator != kDetectSeparator) SetSeparator(separator);
  }
  ~State() { csv_free(&parser); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // libcsv trims spaces and tabs round a field; a tab that separates fields is no such blank.
  static int IsSpaceOnly(unsigned char c) { return c == CSV_SPACE; }
  void SetSeparator(char to) {
    separator = to;
    csv_set_delim(&parser, static_cast<unsigned char>(to));
    if (to == '\t') csv_set_space_func(&parser, IsSpaceOnly);
  }

  static void TakeField(void* data, std::size_t size, void* self) {
    static_cast<State*>(self)->AddField(static_cast<const char*>(data), size);
  }
  static void TakeRecordEnd(int, void* self) { static_cast<State*>(self)->EndRecord(); }

  void AddField(const char* data, std::size_t size) {
    std::vector<std::string>& fields = record->fields;
    if (fieldCount == fields.size()) {
      fields.emplace_back();
    }
    // An empty field may come with no buffer at all.
    if (size == 0) {
      fields[fieldCount].clear();
    } else {
      fields[fieldCount].assign(data, size);
    }
    ++fieldCount;
  }

  void EndRecord() {
    endedRecord = true;
    if (fieldCount == 0) {
      return;  // an empty or blank line
    }
    record->fields.resize(fieldCount);
    record->line = recordLine;
    recordReady = true;
    fieldCount = 0;
  }

  // Reads the next block; false at the end of input or on a read error.
  bool Refill() {
    input.read(block.get(), static_cast<std::streamsize>(kBlockSize));
    begin = 0;
    end = static_cast<std::size_t>(input.gcount());
    bytesRead += static_cast<std::int64_t>(end);
    if (end < kBlockSize) inputEnded = true;
    if (atStart) {
      atStart = false;
      if (end >= kByteOrderMarkSize &&
          std::memcmp(block.get(), kByteOrderMark, kByteOrderMarkSize) == 0) {
        begin = kByteOrderMarkSize;
      }
      if (separator == kDetectSeparator) {
        SetSeparator(DetectSeparator(FirstLine()));
      }
    }
    return end > 0;
  }

  // The first line of the first block that holds more than blanks (as much of it as the
  // block holds).
  std::string_view FirstLine() const {
    std::string_view rest(block.get() + begin, end - begin);
    while (!rest.empty()) {
      const std::size_t lineEnd = rest.find_first_of("\r\n");
      const std::string_view text = rest.substr(0, lineEnd);
      if (!HoldsBlanksOnly(text)) return text;
      if (lineEnd == std::string_view::npos) break;
      rest.remove_prefix(lineEnd + 1);
    }
    return {};
  }

  // Feeds the next piece, up to and including the first CR or LF. False on a parse error.
  bool FeedPiece() {
    const char* piece = block.get() + begin;
    std::size_t size = end - begin;
    const void* lineFeed = std::memchr(piece, '\n', size);
    if (lineFeed != nullptr) {
      size = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - piece) + 1;
    }
    const void* carriageReturn = std::memchr(piece, '\r', size);
    if (carriageReturn != nullptr) {
      size = static_cast<std::size_t>(static_cast<const char*>(carriageReturn) - piece) + 1;
    }
    if (endedRecord) {
      recordLine = line;
    }
    endedRecord = false;
    const std::size_t fed = csv_parse(&parser, piece, size, TakeField, TakeRecordEnd, this);
    begin += size;
    if (piece[size - 1] == '\n') {
      ++line;
    }
    return fed == size;
  }

  // Keeps the bytes not yet fed, [begin, end), moves them to the block's start and reads more
  // after them; false when nothing more came (the input has ended, or the block is full).
  bool Extend() {
    if (inputEnded || end - begin == kBlockSize) return false;
    std::memmove(block.get(), block.get() + begin, end - begin);
    end -= begin;
    begin = 0;
    input.read(block.get() + end, static_cast<std::streamsize>(kBlockSize - end));
    const auto got = static_cast<std::size_t>(input.gcount());
    bytesRead += static_cast<std::int64_t>(got);
    if (got < kBlockSize - end) inputEnded = true;
    end += got;
    return got > 0;
  }

  // The common line, without a field that begins with a quote or a lone CR, split at its
  // separators here instead of byte by byte through libcsv: the blanks around each field dropped,
  // as libcsv drops them, a line of blanks no record, and a quote inside a field taken as it
  // stands (70°15'30"W, Wreck "A"), as spreadsheets take it, where strict libcsv would refuse
  // the rest of the input. The line is made whole in the block first, unless it is longer than
  // the block; the last line may lack its line end. Only at a record's start; false (nothing
  // taken) for any other line, which libcsv then reads.
  bool TakeSimpleLine() {
    const void* lineFeed = std::memchr(block.get() + begin, '\n', end - begin);
    while (lineFeed == nullptr) {
      const std::size_t before = end - begin;
      if (!Extend()) break;
      lineFeed = std::memchr(block.get() + before, '\n', end - before);
    }
    const char* const start = block.get() + begin;
    if (lineFeed == nullptr && !inputEnded) return false;  // longer than the block
    const char* stop = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : block.get() + end;
    const char* const next = lineFeed != nullptr ? stop + 1 : stop;
    if (stop > start && stop[-1] == '\r') --stop;
    const std::size_t length = static_cast<std::size_t>(stop - start);
    if (std::memchr(start, '\r', length) != nullptr) return false;
    const bool hasQuote = std::memchr(start, '"', length) != nullptr;
    if (hasQuote) {
      // A field that begins with a quote is a quoted field: libcsv reads the line.
      bool atFieldStart = true;
      for (const char* c = start; c != stop; ++c) {
        if (atFieldStart && *c == '"') return false;
        if (*c == separator) {
          atFieldStart = true;
        } else if (!IsBlankRoundField(*c)) {
          atFieldStart = false;
        }
      }
    }
    recordLine = line;
    const char* field = start;
    for (;;) {
      const void* comma = std::memchr(field, separator, static_cast<std::size_t>(stop - field));
      const char* fieldEnd = comma != nullptr ? static_cast<const char*>(comma) : stop;
      const char* first = field;
      const char* last = fieldEnd;
      while (first < last && IsBlankRoundField(*first)) ++first;
      while (last > first && IsBlankRoundField(last[-1])) --last;
      AddField(first, static_cast<std::size_t>(last - first));
      if (comma == nullptr) break;
      field = fieldEnd + 1;
    }
    // A line of blanks alone is one empty field: no record, as libcsv reads it.
    if (fieldCount == 1 && record->fields[0].empty()) fieldCount = 0;
    begin = static_cast<std::size_t>(next - block.get());
    if (lineFeed != nullptr) ++line;
    EndRecord();
    // A line without quotes can be carried through as it stands; one with a quote inside a
    // field is written anew, its quotes doubled in a quoted field.
    if (recordReady && !hasQuote) record->text = std::string_view(start, length);
    return true;
  }

  // A tab that separates fields is no blank round one.
  bool IsBlankRoundField(char c) const { return c != separator && IsBlank(c); }

  Next Fail(const char* why) {
    failed = true;
    message = why;
    failedLine = recordLine;
    return Next::Malformed;
  }

  Next FailParse() {
    switch (csv_error(&parser)) {
      case CSV_ENOMEM:
        return Fail("out of memory for a field");
      case CSV_ETOOBIG:
        return Fail("a field too big to hold");
      default:
        return Fail("stray quote: a quote in an unquoted field, or text after a closing quote");
    }
  }

  Next Read(CsvRecord& into) {
    if (failed) {
      return Next::Malformed;
    }
    if (finished) {
      return Next::End;
    }
    record = &into;
    record->text = {};
    fieldCount = 0;
    recordReady = false;
    while (!recordReady) {
      if (begin == end) {
        if (Refill()) {
          continue;  // a block may hold nothing to feed: a byte order mark alone
        }
        finished = true;
        if (input.bad()) {
          return Fail("read error");
        }
        if (csv_fini(&parser, TakeField, TakeRecordEnd, this) != 0) {
          return Fail("unclosed quote");
        }
        break;
      }
      if (quickLines && endedRecord && TakeSimpleLine()) {
        continue;
      }
      if (!FeedPiece()) {
        return FailParse();
      }
    }
    return recordReady ? Next::Record : Next::End;
  }

  std::istream& input;
  csv_parser parser{};
  std::unique_ptr<char[]> block;
  bool quickLines = true;  // common lines split here, not through libcsv
  char separator = ',';    // kDetectSeparator until the first block is read
  std::int64_t bytesRead = 0;
  std::size_t begin = 0;  // the block's bytes not yet fed are [begin, end)
  std::size_t end = 0;
  bool atStart = true;  // a byte order mark is skipped only at the very start
  bool inputEnded = false;  // the last read came short: nothing more will come
  bool finished = false;
  bool failed = false;
  std::string message;
  std::int64_t failedLine = 0;

  std::int64_t line = 1;        // the line of the next byte fed
  std::int64_t recordLine = 1;  // the line the record being read starts on
  bool endedRecord = true;      // the last piece fed ended a record, perhaps an empty one

  CsvRecord* record = nullptr;  // the record being filled
  std::size_t fieldCount = 0;   // its fields so far
  bool recordReady = false;
};

CsvReader::CsvReader(std::istream& input, Splitting splitting, char separator)
    : state_(std::make_unique<State>(input, splitting == Splitting::Quick, separator)) {}

CsvReader::~CsvReader() = default;

CsvReader::Next CsvReader::Read(CsvRecord& record) { return state_->Read(record); }

const std::string& CsvReader::message() const { return state_->message; }

std::int64_t CsvReader::line() const { return state_->failedLine; }

char CsvReader::separator() const {
  return state_->separator == kDetectSeparator ? ',' : state_->separator;
}

std::int64_t CsvReader::bytesRead() const { return state_->bytesRead; }

}  // namespace dialgp
