// The progress line of a long batch run: "dialgp: 123456 rows, 45678 rows/s, 37 %, 2:05 left"
// drawn over itself with a carriage return and erased to the end of the line.
#include "cli/progress_line.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <utility>

namespace dialgp {
namespace {

// The time between two readings of the clock, and the most calls of Update between them:
// at a million rows a second the clock is read about a thousand times a second.
constexpr auto kClockInterval = std::chrono::milliseconds(10);
constexpr std::int64_t kMostCallsPerReading = 1024;
// A run shorter than this shows no progress at all.
constexpr auto kQuietStart = std::chrono::seconds(1);
// The shortest time between two drawings: ten a second.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Erases from the cursor to the end of the line (ANSI EL 0).
constexpr const char* kEraseToEnd = "\x1b[K";

}  // namespace

ProgressLine::ProgressLine(bool enabled, std::optional<std::int64_t> totalBytes,
                           std::FILE* terminal)
    : ProgressLine(enabled, totalBytes, terminal, [] { return std::chrono::steady_clock::now(); }) {
}

ProgressLine::ProgressLine(bool enabled, std::optional<std::int64_t> totalBytes,
                           std::FILE* terminal, Clock clock)
    : enabled_(enabled),
      totalBytes_(totalBytes),
      terminal_(terminal),
      clock_(std::move(clock)),
      start_(enabled ? clock_() : std::chrono::steady_clock::time_point()),
      lastReading_(start_),
      lastDraw_(start_) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(std::int64_t rows, std::int64_t bytesRead) {
  if (!enabled_ || --callsUntilClock_ > 0) return;
  const std::chrono::steady_clock::time_point now = clock_();
  // As many calls to the next reading as came in kClockInterval at the rate since the last.
  const auto since = now - lastReading_;
  callsPerReading_ = since.count() <= 0
                         ? kMostCallsPerReading
                         : std::clamp<std::int64_t>(callsPerReading_ * kClockInterval / since, 1,
                                                    kMostCallsPerReading);
  callsUntilClock_ = callsPerReading_;
  lastReading_ = now;
  if (now - start_ < kQuietStart || now - lastDraw_ < kRedrawInterval) return;
  Draw(rows, bytesRead, now);
}

void ProgressLine::Draw(std::int64_t rows, std::int64_t bytesRead,
                        std::chrono::steady_clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const auto rowsPerSecond = static_cast<std::int64_t>(static_cast<double>(rows) / seconds);
  std::fprintf(terminal_, "\rdialgp: %" PRId64 " rows, %" PRId64 " rows/s", rows, rowsPerSecond);
  if (totalBytes_ && *totalBytes_ > 0) {
    // Whole per cent, rounded down, so 100 % means the input is read to its end.
    const std::int64_t percent = std::clamp<std::int64_t>(bytesRead * 100 / *totalBytes_, 0, 100);
    std::fprintf(terminal_, ", %" PRId64 " %%", percent);
    if (bytesRead > 0 && bytesRead < *totalBytes_) {
      // The rest of the input at the pace of the part read, to the second rounded up.
      const double left = seconds * static_cast<double>(*totalBytes_ - bytesRead) /
                          static_cast<double>(bytesRead);
      const auto whole = static_cast<std::int64_t>(std::ceil(left));
      if (whole >= 3600) {
        std::fprintf(terminal_, ", %" PRId64 ":%02" PRId64 ":%02" PRId64 " left", whole / 3600,
                     whole / 60 % 60, whole % 60);
      } else {
        std::fprintf(terminal_, ", %" PRId64 ":%02" PRId64 " left", whole / 60, whole % 60);
      }
    }
  }
  std::fputs(kEraseToEnd, terminal_);
  std::fflush(terminal_);
  lastDraw_ = now;
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  std::fputs("\r", terminal_);
  std::fputs(kEraseToEnd, terminal_);
  std::fflush(terminal_);
  drawn_ = false;
}

}  // namespace dialgp
