// KML 2.2 output of converted positions, as Google Earth and other globes read it: a Document
// of Placemarks, one a row with a position, then a Folder of the rows without one.
#pragma once

#include <memory>

#include "text/waypoint_writer.h"

namespace dialgp {

// A KML 2.2 document: each point with a finite position a Placemark with its name, a
// description (the point's comment, its status, its description) and a Point of "lon,lat"
// with 7 decimals, written as it comes. A point without a position becomes a Placemark
// without a geometry, named and described the same way, in the Folder "Rows without a
// position" at the end: those are held until then, in memory up to a limit and beyond it in a
// temporary file, so that a run of any length keeps to bounded memory. Text is written as the
// GPX writer writes it (U+FFFD for what XML cannot hold).
std::unique_ptr<WaypointWriter> MakeKmlWriter();

}  // namespace dialgp
