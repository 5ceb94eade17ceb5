// The program driver: the disclaimer banner once, then station setup, the chain
// precomputation and the menu of the two conversions, until the user ends the run.
#include "app/run_program.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/dial_readings_to_gp.h"
#include "app/dialogue_state.h"
#include "app/gp_to_dial_readings.h"
#include "chain/ellipsoid.h"
#include "recordio/record_io.h"
#include "setup/select_stations.h"

namespace dialgp {
namespace {

// Twenty records: a heading framed by blank lines, then the two paragraphs of the notice,
// each line opening with the blank that the console takes as carriage control.
constexpr std::array<std::string_view, 20> kBanner{
    "     ",
    "           !!!     DISCLAMER      !!!",
    "     ",
    " This program and all of the information that it",
    " produces are provided as they are, without any",
    " warranty of any kind, express or implied. Nor",
    " is any warranty given that the program or its output",
    " is accurate, complete or reliable, or that they are",
    " fit for navigation or for any other purpose. All the",
    " risk as to the quality and performance of them lies",
    " with the user. No liability whatever is accepted for",
    " any loss, harm or damage that may arise from any use",
    " made of the program or of its own output.",
    " ",
    " Whoever receives this program accepts it, and",
    " every result that it produces, on these terms alone,",
    " and agrees to verify each position it gives against",
    " the other aids to navigation before using it",
    " at sea.",
    "   ",
};

constexpr std::array<std::string_view, 6> kMenu{
    " YOUR OPTIONS ARE ",
    "     1) SELECT NEW STATIONS ",
    "     2) DIAL READINGS TO GP ",
    "     3) GP TO DIAL READINGS ",
    "     4) EXIT TO DOS         ",
    " ENTER SELECTION ? ",
};

enum MenuSelection : std::int32_t {
  kSelectNewStations = 1,
  kDialReadingsToGp = 2,
  kGpToDialReadings = 3,
  kExitToDos = 4,
};

void WriteBanner() {
  for (std::string_view line : kBanner) WriteList({line});
}

// Shows the menu until a selection of 1 to 4 is read; a bad line or any other value shows
// it again. Only column 1 of the line counts.
std::int32_t ReadMenuSelection() {
  for (;;) {
    for (std::string_view line : kMenu) WriteList({line});
    std::int32_t selection = 0;
    if (ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {selection}, kErrorBranch) ==
        IoOutcome::Error) {
      continue;
    }
    if (selection >= kSelectNewStations && selection <= kExitToDos) return selection;
  }
}

}  // namespace

void RunProgram() {
  DialogueState state;
  Ellipsoid ellipsoid;
  WriteBanner();
  for (;;) {
    SelectStations(state.stations, ellipsoid);
    PrepareChain(state, ellipsoid);
    for (bool newStations = false; !newStations;) {
      switch (ReadMenuSelection()) {
        case kSelectNewStations:
          newStations = true;
          break;
        case kDialReadingsToGp:
          DialReadingsToGp(state);
          break;
        case kGpToDialReadings:
          GpToDialReadings(state);
          break;
        default:
          StopProgram();
      }
    }
  }
}

}  // namespace dialgp
