// The secondary phase correction on both coefficient sets, at the threshold between them, and
// on a zero-length path.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "chain/secondary_phase.h"

namespace dialgp {
namespace {

constexpr double kTimeToleranceMicroseconds = 0.0000005;

TEST(ApplySecondaryPhase, ReferenceTimes) {
  struct Row {
    double before;  // microseconds
    double after;
  };
  const std::vector<Row> rows = {
      {50.0, 50.059811},  // short-path set: the a0 / t term grows as the path shortens
      {100.0, 100.048786},
      {537.0, 537.169703},  // the threshold itself still takes the short-path set
      {537.1, 537.279521},  // just above it the long-path set gives about 0.0098 us more
      {1000.0, 1000.367228},
      {3000.0, 3001.572728},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.before);
    double t = row.before;
    ApplySecondaryPhase(t);
    EXPECT_NEAR(t, row.after, kTimeToleranceMicroseconds);
  }
}

// Guards the division by a zero time when a station and the position coincide.
TEST(ApplySecondaryPhase, ZeroTimeIsLeftUnchanged) {
  for (const double zero : {0.0, -0.0}) {
    double t = zero;
    ApplySecondaryPhase(t);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(std::signbit(t), std::signbit(zero));
  }
}

}  // namespace
}  // namespace dialgp
