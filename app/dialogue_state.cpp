// The dialogue's chain precomputation and its status value.
#include "app/dialogue_state.h"

#include "chain/prepare_chain.h"

namespace dialgp {

void PrepareChain(DialogueState& state, const Ellipsoid& ellipsoid) {
  state.statusFlag = 0.0;
  state.chain = PrepareChain(state.stations, ellipsoid);
  // The baselines' geodesic computation, where a pair measures one, is the first on the new
  // ellipsoid.
  const PreparedPairs& pairs = state.chain.pairs();
  if (MeasuresBaseline(pairs, 0) || MeasuresBaseline(pairs, 1)) NoteGeodesicComputation(state);
}

void NoteGeodesicComputation(DialogueState& state) {
  if (state.statusFlag <= 0.0) state.statusFlag = 1.0;
}

}  // namespace dialgp
