// List-directed text records: prompts and messages written to the console without a format.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "recordio/console.h"
#include "recordio/record_io.h"

namespace dialgp {
namespace {

// A list-directed record is at most 80 columns, its leading blank (carriage control)
// included; an integer takes 13: a blank and the value right-justified in 12.
constexpr std::size_t kListRecordColumns = 80;
constexpr std::size_t kIntegerColumns = 13;

class ListRecord {
 public:
  ListRecord() { buffer_[0] = ' '; }

  // Copies the text; a text that runs past column 80 is cut there, the record written and
  // the rest goes on in the next record.
  void PutText(std::string_view text) {
    while (!text.empty()) {
      if (length_ == kListRecordColumns) Write();
      const std::size_t count = std::min(text.size(), kListRecordColumns - length_);
      std::memcpy(buffer_.data() + length_, text.data(), count);
      length_ += count;
      text.remove_prefix(count);
    }
  }
  void PutInteger(std::int32_t value) {
    // A new record when 12 or fewer columns are left.
    if (kListRecordColumns - length_ < kIntegerColumns) Write();
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    std::memset(buffer_.data() + length_, ' ', kIntegerColumns - length);
    std::memcpy(buffer_.data() + length_ + kIntegerColumns - length, digits, length);
    length_ += kIntegerColumns;
  }
  // Writes the record to the console and starts the next one with its blank.
  void Write() {
    WriteConsoleRecord({buffer_.data(), length_});
    length_ = 1;
  }

 private:
  // Only the columns before length_ are ever read, so the rest is left unset.
  std::array<char, kListRecordColumns> buffer_;
  std::size_t length_ = 1;
};

}  // namespace

void WriteList(std::initializer_list<ListItem> items) {
  ListRecord record;
  for (const ListItem& item : items) {
    if (item.isInteger()) {
      record.PutInteger(item.integer());
    } else {
      record.PutText(item.text());
    }
  }
  record.Write();
}

}  // namespace dialgp
