// The parts of a row's message: positions written as the notes write them, and parts joined.
#pragma once

#include <string>

#include "geodesy/geo_position.h"
#include "text/position_text.h"

namespace dialgp {

// "44 18.0000 N 33 18.0000 E": a position in a message.
inline std::string PositionText(const GeoPosition& place) {
  return FormatDegreesMinutes(place.latitude, Axis::Latitude) + " " +
         FormatDegreesMinutes(place.longitude, Axis::Longitude);
}

// Joins a part to a row's message, "; " between them; an empty part adds nothing.
inline void AddMessage(std::string& message, const std::string& part) {
  if (part.empty()) return;
  if (!message.empty()) message += "; ";
  message += part;
}

}  // namespace dialgp
