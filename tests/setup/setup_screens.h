// What station setup puts on the screen, question by question, for transcript tests, and the
// small transmitter file that the lookup tests search.
#pragma once

#include <array>
#include <cctype>
#include <initializer_list>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/screen_transcript.h"

namespace dialgp::testing {

// Columns: 1 blank, 2-5 GRI, 6 letter, 7-9 10-11 12-17 latitude degrees, minutes, seconds,
// 18 hemisphere, 19 blank, 20-30 longitude in the same way, 31 hemisphere, 32 blank, 33-37
// coding delay. 1111W sits at 0 degrees south and east with seconds written without a point
// (1525 is 15.25); 1111X has lower-case hemisphere letters, which mean north and west.
inline constexpr std::string_view kMaster1111 = " 1111M 1030 15.00N  2045 30.00W     0";
inline constexpr std::string_view kWhiskey1111 = " 1111W  015  1525S   0 5  7.50E 11000";
inline constexpr std::string_view kXray1111 = " 1111X 1200  0.00s  2100  0.00e 26000";
inline constexpr std::string_view kMaster2222 = " 2222M 4000  0.00N  1000  0.00E     0";
inline constexpr std::string_view kWhiskey2222 = " 2222W 4100  0.00N  1100  0.00E 12000";
inline constexpr std::string_view kXray2222 = " 2222X 4200  0.00N  1200  0.00E 27000";
inline constexpr std::string_view kYankee2222 = " 2222Y 4300  0.00N  1300  0.00E 31000";
// A letter in the latitude degrees: the record cannot be read.
inline constexpr std::string_view kUnreadable = " 1111Y 1x00  0.00N  2100  0.00W 30000";

// The records joined with CR LF line ends.
inline std::string TransmitterFile(std::initializer_list<std::string_view> records) {
  std::string text;
  for (std::string_view record : records) {
    text += record;
    text += "\r\n";
  }
  return text;
}

inline std::string TwoChainFile() {
  return TransmitterFile(
      {kMaster1111, kWhiskey1111, kXray1111, kMaster2222, kWhiskey2222, kXray2222});
}

// The nine answers of one typed station: latitude degrees, minutes, seconds, hemisphere,
// longitude degrees, minutes, seconds, hemisphere, coding delay.
using TypedStation = std::array<std::string_view, 9>;

// A station setup dialogue written question by question: the lines the user types and the
// bytes the screen shows.
class Dialogue {
 public:
  Dialogue& Datum(std::string_view answer) {
    return Ask("  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ", answer);
  }
  // The four lines of the system question.
  Dialogue& SystemQuestion() {
    screen_.Show("   1) LORAN-C ").Show("   2) LORAN-A ").Show("   3) OMEGA   ");
    screen_.Show(" PLEASE ENTER YOUR CHOICE. ? ");
    return *this;
  }
  Dialogue& System(std::string_view answer) { return SystemQuestion().Answer(answer); }
  // The identifier question: the station number stands in column 28 of the line.
  Dialogue& Identifier(int station, std::string_view answer) {
    return Ask(" ENTER STATION " + std::string(12, ' ') + std::to_string(station) + " XXXXA ",
               answer);
  }
  Dialogue& Station(int station, const TypedStation& typed) {
    constexpr std::array<std::string_view, 8> kPrompts = {
        " LATITUDE DEGREES ",  "          MINUTES ",  "          SECONDS ",
        " N=NORTH, S=SOUTH ",  " LONGITUDE DEGREES ", "           MINUTES ",
        "           SECONDS ", " E= EAST, W= WEST  ",
    };
    screen_.Show("ENTER STATION POSITION  " + std::to_string(station));
    for (std::size_t i = 0; i < kPrompts.size(); ++i) Ask(kPrompts[i], typed[i]);
    return Ask("ENTER CODING DELAY FOR STATION " + std::to_string(station), typed[8]);
  }
  // A question and the line typed after it.
  Dialogue& Ask(std::string_view shown, std::string_view answer) {
    screen_.Show(shown);
    return Answer(answer);
  }
  // The line typed at the question on screen.
  Dialogue& Answer(std::string_view answer) {
    screen_.Answer(answer);
    input_ += answer;
    input_ += '\n';
    return *this;
  }
  // A line that the program writes without asking.
  Dialogue& Message(std::string_view shown) {
    screen_.Show(shown);
    return *this;
  }
  Dialogue& Stop() {
    screen_.Stop();
    return *this;
  }
  // The report that ends the run, up to its location line.
  Dialogue& Report(std::string_view message, std::string_view codeAndStatus) {
    screen_.ReportStart(message, codeAndStatus);
    return *this;
  }
  // The console input ends at the next read.
  Dialogue& EndOfInput() {
    screen_.EndOfInput();
    return *this;
  }
  const std::string& input() const { return input_; }
  const ScreenTranscript& screen() const { return screen_; }
  const std::string& bytes() const { return screen_.bytes(); }

 private:
  ScreenTranscript screen_;
  std::string input_;
};

}  // namespace dialgp::testing
