// Every crossing of a chain's two lines of position within reception: the positions where
// both readings hold, found without a start position.
//
// Two lines of position of one chain can cross twice, and the fix solver converges to the
// crossing nearest its start. The crossings come first from the closed form on the chain's
// sphere, each root polished by the solver on the ellipsoid; the twin of a crossing already
// found (a row's fix from its start, or a polish that lands far from its root) comes from the
// sphere calibrated at that crossing, and readings near a fold take their roots from the
// sphere calibrated where the two crossings would appear. Where none of these settles them
// (no such form for the chain, two crossings merging, a root beside a station, a polish that
// fails or lands on another root's crossing), the cover decides: it covers the area within
// reception with cells, each small enough that the solver, started in it, converges to any
// crossing it holds; for given readings only the cells whose range of readings holds them are
// tried, and the cells split for rows near a fold are kept for the rows after them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "chain/chain_model.h"
#include "chain/dial_readings.h"
#include "chain/reception_rule.h"
#include "fix/solve_fix.h"
#include "fix/sphere_crossings.h"

namespace dialgp {

// Crossings closer together than this are one.
inline constexpr double kSameCrossingMetres = 100.0;
// The largest reception the search covers: within a quarter of the earth's circumference of
// each station the distance from it is smooth.
inline constexpr double kLargestRangeMetres = 10.0e6;

struct Crossing {
  double latitude = 0.0;        // radians, north positive
  double longitude = 0.0;       // radians, WEST positive, within +-pi
  double masterDistance = 0.0;  // metres from the chain's master
  std::int32_t passes = 0;      // passes of the solution that found it
  std::array<ReadingGradient, kPairCount> gradients{};  // the readings' gradients there
};

class CrossingSearch {
 public:
  // Covers the area within `rangeMetres` (at most kLargestRangeMetres) of every station of
  // the chain's two pairs. The chain is copied.
  CrossingSearch(const ChainModel& chain, double rangeMetres);
  ~CrossingSearch();
  CrossingSearch(const CrossingSearch&) = delete;
  CrossingSearch& operator=(const CrossingSearch&) = delete;

  // Replaces `crossings` with every position within reception whose readings equal
  // `readings` (in the pairs' reading units) within 0.005, as the fix solver converges to it,
  // nearest the master first. Its only change is to a store of the cells it splits near
  // folds, under a lock, which gives the same parts whoever split them first: any number of
  // threads may search at once, each with the same result.
  void Find(const std::array<double, kPairCount>& readings,
            std::vector<Crossing>& crossings) const;

  // The same, with a solution already found for these readings (a row's fix from its start):
  // when it converged within reception it is one of the crossings, and the search solves
  // only for the others.
  void Find(const std::array<double, kPairCount>& readings, const FixSolution& known,
            std::vector<Crossing>& crossings) const;

  // The crossing that a converged solution stands for, when it lies within reception.
  [[nodiscard]] std::optional<Crossing> CrossingOf(const FixSolution& solution) const;

  // True when the position (radians, west positive) lies within reception.
  [[nodiscard]] bool InReception(double latitude, double longitude) const;

 private:
  struct Cell;
  struct Parts;
  // A cell by its centre and extent.
  struct CellKey {
    double latitude, longitude, halfLatitude, halfLongitude;
    bool operator==(const CellKey&) const = default;
  };
  struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const;
  };
  // The crossings from the sphere's roots, after any already in `crossings`; false when the
  // closed form cannot settle them.
  bool FindOnSphere(const std::array<double, kPairCount>& readings,
                    std::vector<Crossing>& crossings) const;
  // The twin of a crossing of the readings (radians, west positive), from the sphere
  // calibrated there, added to `crossings` when it lies within reception; false when the
  // sphere cannot settle it.
  bool FindTwin(const std::array<double, kPairCount>& readings, double latitude, double longitude,
                std::vector<Crossing>& crossings) const;
  // The crossing that a root's polish gives, added to `crossings` when it lies within
  // reception; false when the polish fails or lands beyond the root's reach.
  bool Polish(const std::array<double, kPairCount>& readings, const SphereRoot& root,
              std::vector<Crossing>& crossings) const;
  // The crossings that the roots' polishes give, after any already in `crossings`, nearest
  // the master first; false when a polish cannot settle its root.
  bool PolishAll(const std::array<double, kPairCount>& readings, const SphereRoots& roots,
                 std::vector<Crossing>& crossings) const;
  // The cover's crossings, after any already in `crossings`.
  void FindInCover(const std::array<double, kPairCount>& readings,
                   std::vector<Crossing>& crossings) const;
  void Cover();
  void Index();
  // Makes the cell of that centre and extent (radians): its readings and their box, its
  // basin and the reach of its Newton step; false when it lies beyond reception throughout
  // or within a station's clearance.
  bool MakeCell(double latitude, double longitude, double halfLatitude, double halfLongitude,
                Cell& cell) const;
  // Each part of the cell, halved in its longer direction or in both, that MakeCell keeps.
  template <class Visit>
  void Split(const Cell& cell, Visit&& visit) const;
  // The parts of a cell that Split keeps, from the store, or into `scratch` and the store
  // while it has room.
  const Parts& PartsOf(const Cell& cell, Parts& scratch) const;
  // Searches the cell for the crossings it can hold, added to `crossings`: solved from the
  // cell when it lies within a basin or is of the finest size, else its parts searched.
  void SearchCell(const Cell& cell, const std::array<double, kPairCount>& readings,
                  std::vector<Crossing>& crossings) const;
  // The solution from `start` kept in `crossings` when it converges within reception to a
  // position not yet among them.
  void Solve(const std::array<double, kPairCount>& readings, double startLatitude,
             double startLongitude, std::vector<Crossing>& crossings) const;

  const ChainModel chain_;
  double range_ = 0.0;
  SphereCrossings sphere_;
  std::vector<Cell> cells_;
  // Cells by their range of readings: a grid over both readings, each bucket listing the
  // cells whose range meets it.
  std::array<double, kPairCount> low_{};
  std::array<double, kPairCount> bucketWidth_{};
  std::vector<std::uint32_t> bucketStart_;
  std::vector<std::uint32_t> bucketCells_;
  // The cells split for the readings of rows near folds, by the cell split: each row near the
  // same fold splits the same cells. Entries are only ever added.
  mutable std::mutex splitsLock_;
  mutable std::unordered_map<CellKey, std::unique_ptr<const Parts>, CellKeyHash> splits_;
};

}  // namespace dialgp
