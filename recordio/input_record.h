// The input record of a read statement, cut column by column into fields.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialgp {

// A record being read, with the column position and the blank-as-zero mode of numeric
// fields: on at the start of the record, off for the rest of it from the first column that
// lies beyond the record's end. The position only moves forward within a record, so the
// mode is always on while columns of the record remain.
class InputRecord {
 public:
  void Start(std::string_view text) {
    text_ = text;
    column_ = 0;
    blankAsZero_ = true;
  }

  // The character of the next column; a column beyond the end reads as a blank and turns
  // the blank-as-zero mode off.
  char NextColumn() {
    if (column_ < text_.size()) return text_[column_++];
    ++column_;
    blankAsZero_ = false;
    return ' ';
  }

  // Passes over `count` columns (nX, or the left part of a wide A field).
  void Skip(std::size_t count) {
    column_ += count;
    if (column_ > text_.size()) blankAsZero_ = false;
  }

  // Blanks count as zeros (true) or are ignored (false).
  bool blankAsZero() const { return blankAsZero_; }

  // The columns passed so far in this record, those beyond its end included.
  std::size_t column() const { return column_; }

 private:
  std::string_view text_;
  std::size_t column_ = 0;
  bool blankAsZero_ = true;
};

}  // namespace dialgp
