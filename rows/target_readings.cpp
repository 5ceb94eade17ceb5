// A fix's readings on the target chain and pairs: the position to readings conversion of
// `dialgp readings`, at the row's fix.
#include "rows/target_readings.h"

namespace dialgp {

TargetChoice TargetChoiceOf(const BatchOptions& options, const PreparedChain& rowChain) {
  TargetChoice choice;
  choice.gri = options.toChain.value_or(rowChain.gri);
  choice.letters = options.toPairs;
  if (choice.letters[0] == ' ' && choice.gri == rowChain.gri) choice.letters = rowChain.letters;
  return choice;
}

TargetReadings ReadingsOnTarget(const PreparedChain& target, const GeoPosition& fix, double sigma,
                                double rangeKm) {
  const ReadingsWithAccuracy at = ConvertPositionToReadingsWithAccuracy(
      target, fix.latitude, fix.longitude, {0.0, 0.0}, sigma);
  TargetReadings readings;
  readings.chain = &target;
  readings.reception = ReceptionOf(at.stationMetres, rangeKm * 1000.0);
  readings.readings = at.readings;
  readings.accuracy = at.accuracy;
  return readings;
}

}  // namespace dialgp
