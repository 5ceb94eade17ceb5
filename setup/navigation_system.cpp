// The navigation system question.
#include "setup/navigation_system.h"

#include <array>
#include <string_view>

#include "recordio/record_io.h"

namespace dialgp {
namespace {

constexpr std::array<std::string_view, 4> kSystemMenu{
    "   1) LORAN-C ",
    "   2) LORAN-A ",
    "   3) OMEGA   ",
    " PLEASE ENTER YOUR CHOICE. ? ",
};
static_assert(kSystemMenu[0].size() == 14 && kSystemMenu[1].size() == 14 &&
              kSystemMenu[2].size() == 14 && kSystemMenu[3].size() == 29);

}  // namespace

void AskNavigationSystem(StationSetup& chain) {
  for (std::string_view line : kSystemMenu) WriteList({line});
  std::int32_t answer = 0;
  // The answer is one digit wide, so 12 reads as 1. A digit that is not on the menu, such as 7, is
  // stored too and leads SelectStations to manual entry.
  ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {answer});
  // Both pairs get the same system, which is why SelectStations can branch on pairSystem[0] alone.
  chain.pairSystem.fill(answer);
}

}  // namespace dialgp
