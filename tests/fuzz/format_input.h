// The input of the record-facility fuzzers: a format text, a line end, then the rest.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace dialgp::fuzz {

class FormatInput {
 public:
  FormatInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t formatEnd = std::min(input.find('\n'), input.size());
    // The format text in a block of its own length, so that a read beyond it is caught.
    formatText_ = std::make_unique<char[]>(formatEnd);
    std::copy_n(input.data(), formatEnd, formatText_.get());
    format_ = std::string_view(formatText_.get(), formatEnd);
    rest_ = input.substr(std::min(formatEnd + 1, input.size()));
  }

  std::string_view format() const { return format_; }
  // What follows the format text's line end.
  std::string_view rest() const { return rest_; }

 private:
  std::unique_ptr<char[]> formatText_;
  std::string_view format_;
  std::string_view rest_;
};

}  // namespace dialgp::fuzz
