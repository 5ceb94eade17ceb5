// The buffer in which a formatted output record is built before it is written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "recordio/io_status.h"

namespace dialgp {

class OutputRecord {
 public:
  // A formatted output record holds at most this many characters, carriage control included.
  static constexpr std::size_t kCapacity = 128;

  // The next `count` columns to fill, or nullptr (and nothing changed) when they would run
  // past the buffer.
  char* Extend(std::size_t count) {
    if (count > kCapacity - length_) return nullptr;
    char* field = buffer_.data() + length_;
    length_ += count;
    return field;
  }
  IoStatus Append(std::string_view text) {
    char* field = Extend(text.size());
    if (field == nullptr) return ErrorCode::OutputRecordTooLong;
    std::copy(text.begin(), text.end(), field);
    return {};
  }
  void Clear() { length_ = 0; }
  std::string_view text() const { return {buffer_.data(), length_}; }

 private:
  // Only the characters before length_ are ever read, so the rest is left unset.
  std::array<char, kCapacity> buffer_;
  std::size_t length_ = 0;
};

}  // namespace dialgp
