// The dialogue's own state between its commands: the stations of its station setup, the chain
// model made of them, its status value and its current position. Only the dialogue holds one;
// the batch commands and the page convert on chain models alone.
#pragma once

#include "chain/chain_model.h"
#include "chain/ellipsoid.h"
#include "chain/station_setup.h"

namespace dialgp {

struct DialogueState {
  StationSetup stations;  // written by station setup
  ChainModel chain;       // made by the chain precomputation after every station setup
  // The dialogue's status: 0.0 after a precomputation, 1.0 once a geodesic computation has
  // run on the new ellipsoid (the baselines' when a pair measures one, else the next
  // conversion's), -99.0 when the fix solver gives up.
  double statusFlag = 0.0;
  // The position of the last conversion, where command 2 starts from when its typed start
  // adds up to zero; radians, north and WEST positive. Kept across station setups.
  double currentLatitude = 0.0;
  double currentLongitude = 0.0;
};

// The chain precomputation of the dialogue: the chain model of its stations on the ellipsoid,
// with the status value 0.0, or 1.0 when a pair's baseline was measured.
void PrepareChain(DialogueState& state, const Ellipsoid& ellipsoid);

// The status value of a geodesic computation on the chain's ellipsoid: a value of 0.0 or
// below becomes 1.0, as after the first one since a precomputation or a failure.
void NoteGeodesicComputation(DialogueState& state);

}  // namespace dialgp
