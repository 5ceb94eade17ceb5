// The LORAN-C station lookup in the transmitter file, with its retry questions and its stop.
#include "setup/loran_c_lookup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recordio/record_io.h"
#include "setup/chain_search.h"
#include "setup/select_stations.h"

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

// Reads both identifiers; false when a GRI field was not a valid integer.
bool ReadIdentifiers(StationSetup& chain, std::array<std::int32_t, kPairCount>& gris) {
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
void AskStationIdentifiers(StationSetup& chain) {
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

// After a search that ended without its record: rewinds the file and asks whether to try
// again. Any answer but 1 stops the program.
void OfferRetry(std::string_view question) {
  RewindUnit(kTransmitterUnit);
  WriteList({question});
  std::int32_t answer = 0;
  ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {answer});
  if (answer != 1) StopProgram();
}

}  // namespace

void LookUpLoranCStations(StationSetup& chain) {
  for (;;) {
    AskStationIdentifiers(chain);
    switch (FindChainStations(chain).outcome) {
      case ChainSearch::Found:
        return;
      case ChainSearch::GriNotFound:
        OfferRetry(kGriNotFound);
        break;
      case ChainSearch::SecondaryNotFound:
        OfferRetry(kSlaveNotFound);
        break;
      case ChainSearch::ReadError:
        StopOnReadError();
    }
  }
}

}  // namespace dialgp
