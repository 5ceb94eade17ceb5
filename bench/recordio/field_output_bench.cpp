// Cost of editing one F field into an output record: the program's readings (F8.2, F10.2)
// and seconds (F6.2), and values beside ties and of every size that take the long way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "recordio/edit_output.h"

namespace dialgp {
namespace {

// A power of two, so that the index wraps with a mask.
constexpr std::size_t kValueCount = 4096;

struct Field {
  int width;
  int decimals;
  double value;
};

std::vector<Field> ProgramFields() {
  std::mt19937_64 random(20260105);
  std::uniform_real_distribution<double> readings(10000.0, 99999.99);
  std::uniform_real_distribution<double> seconds(0.0, 59.995);
  std::vector<Field> fields;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    switch (i % 3) {
      case 0: fields.push_back({8, 2, readings(random)}); break;
      case 1: fields.push_back({10, 2, readings(random)}); break;
      default: fields.push_back({6, 2, seconds(random)}); break;
    }
  }
  return fields;
}

// Ties after 18 digits (k + 0.005 in hundredths) and values from 10^-20 to 10^20.
std::vector<Field> LongWayFields() {
  std::mt19937_64 random(20260106);
  std::uniform_int_distribution<int> hundredths(0, 9999999);
  std::uniform_real_distribution<double> exponents(-20.0, 20.0);
  std::vector<Field> fields;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    if (i % 2 == 0) {
      fields.push_back({10, 2, static_cast<double>(hundredths(random)) / 100.0 + 0.005});
    } else {
      fields.push_back({26, 2, std::pow(10.0, exponents(random))});
    }
  }
  return fields;
}

void EditFields(benchmark::State& state, const std::vector<Field>& fields) {
  OutputRecord record;
  std::size_t next = 0;
  for (auto _ : state) {
    const Field& field = fields[next];
    next = (next + 1) & (kValueCount - 1);
    record.Clear();
    benchmark::DoNotOptimize(EditRealOutput(record, field.width, field.decimals, field.value));
    benchmark::DoNotOptimize(record);
  }
}

void EditRealOutputProgramFields(benchmark::State& state) { EditFields(state, ProgramFields()); }
BENCHMARK(EditRealOutputProgramFields);

void EditRealOutputLongWay(benchmark::State& state) { EditFields(state, LongWayFields()); }
BENCHMARK(EditRealOutputLongWay);

}  // namespace
}  // namespace dialgp
