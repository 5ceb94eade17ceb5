// The progress line of a long batch run on a terminal: rows done, rows per second and, when
// the input's size is known, the share read and the time left, redrawn at most ten times a
// second, cleared before a note and at the end. It shows nothing in the first second,
// nothing when stderr is not a terminal and nothing when it is switched off.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

namespace dialgp {

class ProgressLine {
 public:
  // enabled: stderr is a terminal and --quiet was not given. totalBytes: the input's size
  // when it is a regular file.
  ProgressLine(bool enabled, std::optional<std::int64_t> totalBytes, std::FILE* terminal = stderr);
  // The same with the clock read in place of std::chrono::steady_clock::now (a test's clock).
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  ProgressLine(bool enabled, std::optional<std::int64_t> totalBytes, std::FILE* terminal,
               Clock clock);
  ~ProgressLine();  // clears the line if it was drawn
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // As each row is written: the rows written so far and the bytes of input read so far,
  // which run ahead of them by the rows still being converted. A list's conversion writes its
  // rows a batch at a time, so the calls come in bursts. Cheap: the clock is read about every
  // hundredth of a second, the calls between two readings following the rate of the calls
  // (every call when they are slow, one in a thousand at a million a second).
  void Update(std::int64_t rows, std::int64_t bytesRead);
  // Erases the line if it was drawn, as before a note or at the end; the next Update draws it
  // again.
  void Clear();
  // Whether the line is drawn at all: the notes beside it must then come as they are made.
  bool enabled() const { return enabled_; }

 private:
  void Draw(std::int64_t rows, std::int64_t bytesRead, std::chrono::steady_clock::time_point now);

  bool enabled_;
  std::optional<std::int64_t> totalBytes_;
  std::FILE* terminal_;
  Clock clock_;
  std::int64_t callsPerReading_ = 1;  // calls of Update from one clock reading to the next
  std::int64_t callsUntilClock_ = 1;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastReading_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool drawn_ = false;
};

}  // namespace dialgp
