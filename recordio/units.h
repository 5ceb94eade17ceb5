// File units: text files connected to unit numbers for sequential reading.
#pragma once

#include <string>

#include "recordio/facility.h"
#include "recordio/io_status.h"

namespace dialgp {

// The file unit of that number, or nullptr if none is connected.
FileUnit* FindFileUnit(UnitNumber unit);

// Reads the next line of the file. At the end of the file the unit is marked as being at its
// end of file and the result is IoStatus::EndOfFile.
IoStatus ReadFileRecord(FileUnit& unit, std::string& line);

}  // namespace dialgp
