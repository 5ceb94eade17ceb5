// The functions the page's script calls: each returns a JSON text that the script frees with
// dialgp_page_free (the chains and the conversion for a UTF-8 string it passes). The
// transmitter files are built into the module's file system under /data, and the module
// works there, so that its messages name the files as the command line run beside them does
// ("no chain 9999 in FWGS84.").
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "web/page_api.h"

namespace {

constexpr const char* kStationsFolder = ".";

// Moves into the folder of the transmitter files once, before the first request.
const char* StationsFolder() {
  static const bool moved = chdir("/data") == 0;
  return moved ? kStationsFolder : "/data";
}

char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* dialgp_page_datums() { return Copy(dialgp::web::DatumsResponse()); }

EMSCRIPTEN_KEEPALIVE char* dialgp_page_chains(const char* datum) {
  return Copy(dialgp::web::ChainsResponse(datum, StationsFolder()));
}

EMSCRIPTEN_KEEPALIVE char* dialgp_page_convert(const char* request) {
  return Copy(dialgp::web::ConvertResponse(request, StationsFolder()));
}

EMSCRIPTEN_KEEPALIVE void dialgp_page_free(char* text) { std::free(text); }

}  // extern "C"
