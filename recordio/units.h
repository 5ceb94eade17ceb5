// File units: text files connected to unit numbers for sequential reading.
#pragma once

#include <cstddef>
#include <string>

#include "recordio/facility.h"
#include "recordio/io_status.h"

namespace dialgp {

// The columns of a file line that a record keeps: as many as a console record holds, far
// more than the 37 of a transmitter record. The rest of a longer line is passed over, so it
// reads as columns beyond the record's end.
inline constexpr std::size_t kFileRecordLimit = 132;

// The file unit of that number, or nullptr if none is connected.
FileUnit* FindFileUnit(UnitNumber unit);

// Reads the next line of the file, its first kFileRecordLimit characters. At the end of the file
// the unit is marked as being at its end of file and the result is IoStatus::EndOfFile.
IoStatus ReadFileRecord(FileUnit& unit, std::string& line);

}  // namespace dialgp
