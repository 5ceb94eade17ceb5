// The progress line of a long batch run on a terminal: rows done, rows per second and, when
// the input's size is known, the percentage, redrawn at most ten times a second and cleared
// at the end. It shows nothing in the first second, nothing when stderr is not a terminal
// and nothing when it is switched off.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace dialgp::batch {

class ProgressLine {
 public:
  // enabled: stderr is a terminal and --quiet was not given. totalBytes: the input's size
  // when it is a regular file.
  ProgressLine(bool enabled, std::optional<std::int64_t> totalBytes, std::FILE* terminal = stderr);
  ~ProgressLine();  // clears the line if it was drawn
  // After each row: rows done so far and bytes of input read so far.
  void Update(std::int64_t rows, std::int64_t bytesRead);
  void Clear();

 private:
  bool enabled_;
  std::optional<std::int64_t> totalBytes_;
  std::FILE* terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool drawn_ = false;
};

}  // namespace dialgp::batch
