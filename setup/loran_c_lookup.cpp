// The LORAN-C station lookup in the transmitter file, with its retry questions and its stop.
#include "setup/loran_c_lookup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recordio/record_io.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"

namespace dialgp {
namespace {

constexpr std::string_view kEnterStation = " ENTER STATION ";
constexpr std::string_view kIdentifierPattern = " XXXXA ";
constexpr std::string_view kGriMismatch = " GRI DOES NOT MATCH ";
constexpr std::string_view kGriNotFound = " GRI NOT FOUND -ENTER 1 TO TRY AGAIN :";
constexpr std::string_view kSlaveNotFound = " SLAVE NOT FOUND -ENTER 1 TO TRY AGAIN :";
constexpr std::string_view kReadError = " XMITR FILE READ ERROR ";
static_assert(kEnterStation.size() == 15 && kIdentifierPattern.size() == 7);
static_assert(kGriMismatch.size() == 20 && kReadError.size() == 23);
static_assert(kGriNotFound.size() == 38 && kSlaveNotFound.size() == 40);

// Columns 1-4 the GRI, column 5 the station letter exactly as typed.
constexpr std::string_view kIdentifierFormat = "(I4,A1)";

// A search finds its record, or ends without it: at the end of the file, or for a secondary
// at the first record of another chain.
enum class Search { Found, NotFound };

// The GRI an empty or blank record reads as.
constexpr std::int32_t kNoChain = 0;

// Reads both identifiers; false when a GRI field was not a valid integer.
bool ReadIdentifiers(ChainSetup& chain, std::array<std::int32_t, kPairCount>& gris) {
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    WriteList({kEnterStation, static_cast<std::int32_t>(pair + 1), kIdentifierPattern});
    switch (ReadFormatted(kConsoleUnit, kIdentifierFormat, kToMatchingParenthesis,
                          {gris[pair], chain.secondaryLetter[pair]}, kErrorBranch)) {
      case IoOutcome::Done:
        break;
      case IoOutcome::Error:
      case IoOutcome::EndOfFile:  // not armed: end of console input ends the run
        return false;
    }
  }
  return true;
}

// Asks until both identifiers read and name the same chain; a bad GRI field starts again at
// station 1 without a message.
void AskStationIdentifiers(ChainSetup& chain) {
  for (;;) {
    std::array<std::int32_t, kPairCount> gris{};
    if (!ReadIdentifiers(chain, gris)) continue;
    if (gris[0] == gris[1]) {
      chain.gri = gris[0];
      return;
    }
    WriteList({kGriMismatch});
    WriteList({" "});
  }
}

[[noreturn]] void StopOnReadError() {
  WriteList({kReadError});
  StopProgram();
}

// The master is the first record from here on with the chain's GRI, whatever its letter.
Search FindMaster(ChainSetup& chain) {
  TransmitterRecord record;
  for (;;) {
    switch (ReadTransmitterRecord(record)) {
      case IoOutcome::Done:
        if (record.gri != chain.gri) continue;
        StorePosition(record.position, chain, 0, PairStation::Master);
        return Search::Found;
      case IoOutcome::EndOfFile:
        return Search::NotFound;
      case IoOutcome::Error:
        StopOnReadError();
    }
  }
}

// The secondary of `pair` is the next record from here on with its letter, within the chain:
// a chain's records stand together, so the first record of another chain ends the search as
// the end of the file does. Otherwise a letter missing from the chain would be taken from the
// next chain that has it, and the pair would read another chain's secondary without a word.
Search FindSecondary(ChainSetup& chain, std::size_t pair) {
  TransmitterRecord record;
  for (;;) {
    switch (ReadTransmitterRecord(record)) {
      case IoOutcome::Done:
        // An empty line reads as a record of GRI 0, which names no chain: it is passed over, so
        // that a file with empty lines between its records still reads.
        if (record.gri != chain.gri && record.gri != kNoChain) return Search::NotFound;
        if (record.stationLetter != chain.secondaryLetter[pair]) continue;
        StorePosition(record.position, chain, pair, PairStation::Secondary);
        chain.codingDelay[pair] = record.codingDelay;
        return Search::Found;
      case IoOutcome::EndOfFile:
        return Search::NotFound;
      case IoOutcome::Error:
        StopOnReadError();
    }
  }
}

// After a search that ended without its record: rewinds the file and asks whether to try again. Any
// answer but 1 stops the program.
void OfferRetry(std::string_view question) {
  RewindUnit(kTransmitterUnit);
  WriteList({question});
  std::int32_t answer = 0;
  ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {answer});
  if (answer != 1) StopProgram();
}

void CopyMasterToPairTwo(ChainSetup& chain) {
  for (StationSlot slot : {kMasterLatitudeSlot, kMasterLongitudeSlot}) {
    chain.stationDegrees[1][slot] = chain.stationDegrees[0][slot];
    chain.stationMinutes[1][slot] = chain.stationMinutes[0][slot];
    chain.stationSeconds[1][slot] = chain.stationSeconds[0][slot];
  }
}

}  // namespace

void LookUpLoranCStations(ChainSetup& chain) {
  for (;;) {
    AskStationIdentifiers(chain);
    if (FindMaster(chain) == Search::NotFound) {
      OfferRetry(kGriNotFound);
      continue;
    }
    // Secondary 2 is searched from where secondary 1 was found: nothing is rewound between.
    if (FindSecondary(chain, 0) == Search::NotFound ||
        FindSecondary(chain, 1) == Search::NotFound) {
      OfferRetry(kSlaveNotFound);
      continue;
    }
    CopyMasterToPairTwo(chain);
    return;
  }
}

}  // namespace dialgp
