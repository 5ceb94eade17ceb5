// The eighteen questions of manual station entry.
#include "setup/manual_stations.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recordio/record_io.h"
#include "setup/station_position.h"

namespace dialgp {
namespace {

// The blanks before MINUTES and SECONDS put them under DEGREES.
constexpr std::string_view kLatitudeDegrees = " LATITUDE DEGREES ";
constexpr std::string_view kLatitudeMinutes = "          MINUTES ";
constexpr std::string_view kLatitudeSeconds = "          SECONDS ";
constexpr std::string_view kLatitudeHemisphere = " N=NORTH, S=SOUTH ";
constexpr std::string_view kLongitudeDegrees = " LONGITUDE DEGREES ";
constexpr std::string_view kLongitudeMinutes = "           MINUTES ";
constexpr std::string_view kLongitudeSeconds = "           SECONDS ";
constexpr std::string_view kLongitudeHemisphere = " E= EAST, W= WEST  ";
// The latitude prompts share one width and the longitude prompts another, so that within each
// group the answers are typed in the same column. Changing the length of a single prompt stops the
// build here.
static_assert(kLatitudeDegrees.size() == 18 && kLatitudeMinutes.size() == 18 &&
              kLatitudeSeconds.size() == 18 && kLatitudeHemisphere.size() == 18);
static_assert(kLongitudeDegrees.size() == 19 && kLongitudeMinutes.size() == 19 &&
              kLongitudeSeconds.size() == 19 && kLongitudeHemisphere.size() == 19);

// Three columns hold the widest longitude, such as 123; a typed point or sign takes up one of
// them.
constexpr std::string_view kDegreesFormat = "(F3.0)";
constexpr std::string_view kMinutesFormat = "(F2.0)";
// Seconds typed without a point have two implied decimals: 50 is 0.50 seconds.
constexpr std::string_view kSecondsFormat = "(F5.2)";
constexpr std::string_view kHemisphereFormat = "(A1)";
constexpr std::string_view kCodingDelayFormat = "(F6.0)";

// A typed station with no second station beside it: all three parts zero, so that the pair
// is a single-station pair.
constexpr StationPosition kNoStation{};

// No error branch is armed, unlike the identifier read of the LORAN-C lookup, so there is no
// outcome to test and no question is asked twice.
void Ask(std::string_view prompt, std::string_view format, double& value) {
  WriteList({prompt});
  ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis, {value});
}

// The type of the answer picks this overload. Any character is accepted here; it gets its meaning
// only in StorePosition.
void Ask(std::string_view prompt, char& hemisphere) {
  WriteList({prompt});
  ReadFormatted(kConsoleUnit, kHemisphereFormat, kToMatchingParenthesis, {hemisphere});
}

// The answers collect in locals and reach the chain only after the last one is read, so a pair is
// never left half typed. The order of the calls is the order in which the user's answers are
// consumed, so moving one changes which answer goes where.
void EnterStation(StationSetup& chain, std::size_t pair) {
  const auto stationNumber = static_cast<std::int32_t>(pair + 1);
  WriteFormatted(kConsoleUnit, "(' ENTER STATION POSITION  ',I1)", kToMatchingParenthesis,
                 {stationNumber});
  StationPosition position;
  Ask(kLatitudeDegrees, kDegreesFormat, position.latitudeDegrees);
  Ask(kLatitudeMinutes, kMinutesFormat, position.latitudeMinutes);
  Ask(kLatitudeSeconds, kSecondsFormat, position.latitudeSeconds);
  Ask(kLatitudeHemisphere, position.latitudeHemisphere);
  Ask(kLongitudeDegrees, kDegreesFormat, position.longitudeDegrees);
  Ask(kLongitudeMinutes, kMinutesFormat, position.longitudeMinutes);
  Ask(kLongitudeSeconds, kSecondsFormat, position.longitudeSeconds);
  Ask(kLongitudeHemisphere, position.longitudeHemisphere);

  WriteFormatted(kConsoleUnit, "(' ENTER CODING DELAY FOR STATION ',I1)", kToMatchingParenthesis,
                 {stationNumber});
  double codingDelay = 0.0;
  ReadFormatted(kConsoleUnit, kCodingDelayFormat, kToMatchingParenthesis, {codingDelay});

  StorePosition(position, chain, pair, PairStation::Master);
  // The blank hemispheres of kNoStation match neither south nor east, so the zeros are stored
  // without a minus sign. This call replaces whatever secondary the pair held before.
  StorePosition(kNoStation, chain, pair, PairStation::Secondary);
  chain.codingDelay[pair] = codingDelay;
}

}  // namespace

void EnterStationsManually(StationSetup& chain) {
  // Pair index 0 is asked for as station 1 and index 1 as station 2, and each pass overwrites both
  // stations of its pair.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) EnterStation(chain, pair);
}

}  // namespace dialgp
