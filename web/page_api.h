// The conversion page's view of the program: a request from the page's form, as JSON, and
// the response it shows, as JSON. The conversions are the batch commands' own, run on the
// transmitter files built into the page, so the page gives the same bytes as the command line.
//
// Request:  {"command": "fix" | "readings", "datum": a value of DatumsResponse ("wgs84"),
//            "chain": "8000", "pair1": "W", "pair2": "X", "near": "LAT,LON" or "",
//            "asf": "A1,A2" or "", "format": "csv" | "gpx" | "geojson" | "kml",
//            "input": "...", "plotWidth": the picture's width in pixels (720 when absent)}
// Response: {"ok": bool, "exitStatus": 0 | 1 | 2, "message": "...", "notes": ["list:3: ..."],
//            "output": "...", "table": [[header...], [row...], ...], "plot": "<svg ...>"}
//   ok false with a message: the request cannot be converted at all (an unknown chain, a
//   malformed option, an input without the command's columns). "table" (the output's rows,
//   one per input row after the header) and "plot" come with the csv format only.
#pragma once

#include <string>
#include <string_view>

namespace dialgp::web {

// {"ok": true, "datums": [{"value": "wgs84", "name": "WGS 84"}, ...]}: the datums a request
// can name, as the page offers them (the default first).
std::string DatumsResponse();

// {"ok": true, "chains": [{"gri": 7950, "secondaries": ["W", "X"]}, ...]} for the datum's
// built-in transmitter file in `stationsFolder`, or {"ok": false, "message": "..."}.
std::string ChainsResponse(std::string_view datum, const std::string& stationsFolder);

// The response to a request (see above), converting on the files in `stationsFolder`.
std::string ConvertResponse(std::string_view request, const std::string& stationsFolder);

}  // namespace dialgp::web
