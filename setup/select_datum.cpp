// The datum question and the opening of the datum's transmitter file.
#include "setup/select_datum.h"

#include <cstdint>
#include <string>

#include "recordio/record_io.h"
#include "setup/select_stations.h"

namespace dialgp {
namespace {

// "  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ": each datum's answer and name, in the
// table's order.
std::string DatumQuestion() {
  std::string question = "  ENTER DATUM, ";
  for (const Datum& datum : kDatums) {
    question += &datum == &kDatums.front() ? " " : " , ";
    question += static_cast<char>('0' + datum.number);
    question += '=';
    question += datum.name;
  }
  return question + ' ';
}

const Datum* FindDatum(std::int32_t number) {
  for (const Datum& datum : kDatums) {
    if (datum.number == number) return &datum;
  }
  return nullptr;
}

}  // namespace

void SelectDatum(Ellipsoid& ellipsoid) {
  const std::string question = DatumQuestion();
  const Datum* datum = nullptr;
  while (datum == nullptr) {
    WriteList({question});
    std::int32_t number = 0;
    ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {number});
    datum = FindDatum(number);
  }
  // Reopened even when it is the file of the previous station setup, so that every lookup
  // starts at the first record.
  OpenUnit(kTransmitterUnit, datum->transmitterFile);
  ellipsoid = EllipsoidOf(*datum);
}

}  // namespace dialgp
