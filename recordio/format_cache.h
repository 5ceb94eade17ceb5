// The parsed formats of recent statements, kept so that a format is parsed once and not at
// every statement that uses it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/parsed_format.h"

namespace dialgp {

class FormatCache {
 public:
  // Formats kept; beyond that the oldest entry gives way (a program has a few dozen formats).
  static constexpr std::size_t kCapacity = 64;

  // The parse of `text`, found among the entries by its characters, so a buffer reused for
  // another format is parsed again. The reference holds until the next call.
  const ParsedFormat& Find(std::string_view text);

 private:
  struct Entry {
    std::string text;
    ParsedFormat parsed;
  };

  std::vector<Entry> entries_;
  std::size_t nextReplaced_ = 0;  // the entry that gives way when the cache is full
};

}  // namespace dialgp
