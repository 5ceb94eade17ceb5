// WGS 84 to NAD 27 with PROJ loaded at run time.
//
// The program links its C++ library statically so that the dialogue starts at once; linking
// libproj would load libstdc++.so, sqlite, curl and tiff at every start. So libproj is opened
// with dlopen at the first conversion and its functions are looked up by name, typed from
// PROJ's own <proj.h>. DIALGP_PROJ_LIBRARY is the library's file name (its soname).
//
// The transformation: PROJ's candidate operations from EPSG:4326 to EPSG:4267 at the position,
// in PROJ's own order (best first), of which the first that needs no grid file, is not a
// "ballpark" (the coordinates passed on unchanged) and whose area of use contains the position.
// PROJ's order does not depend on the grids installed, as it is asked to ignore them, and no
// grid is fetched from the network: the same operation, and the same result, on every machine.
#include "stations/nad27_transformation.h"

#include <dlfcn.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace dialgp {
namespace {

constexpr const char* kNoProj = "PROJ is not installed (libproj): no conversion to NAD 27";
constexpr const char* kNoDatabase =
    "PROJ cannot read its database (proj.db, of proj-data): no conversion to NAD 27";
constexpr const char* kOutsideNad27 = "outside NAD 27's area of use (North America)";
constexpr const char* kNoGridFreeTransformation =
    "no transformation to NAD 27 without a grid file covers this position";

// The functions of libproj used here.
struct ProjFunctions {
  decltype(&::proj_context_create) context_create = nullptr;
  decltype(&::proj_context_set_enable_network) context_set_enable_network = nullptr;
  decltype(&::proj_log_level) log_level = nullptr;
  decltype(&::proj_context_errno) context_errno = nullptr;
  decltype(&::proj_context_errno_string) context_errno_string = nullptr;
  decltype(&::proj_create_from_database) create_from_database = nullptr;
  decltype(&::proj_destroy) destroy = nullptr;
  decltype(&::proj_get_area_of_use) get_area_of_use = nullptr;
  decltype(&::proj_get_name) get_name = nullptr;
  decltype(&::proj_create_operation_factory_context) create_operation_factory_context = nullptr;
  decltype(&::proj_operation_factory_context_destroy) operation_factory_context_destroy = nullptr;
  decltype(&::proj_operation_factory_context_set_area_of_interest)
      operation_factory_context_set_area_of_interest = nullptr;
  decltype(&::proj_operation_factory_context_set_spatial_criterion)
      operation_factory_context_set_spatial_criterion = nullptr;
  decltype(&::proj_operation_factory_context_set_grid_availability_use)
      operation_factory_context_set_grid_availability_use = nullptr;
  decltype(&::proj_create_operations) create_operations = nullptr;
  decltype(&::proj_list_get_count) list_get_count = nullptr;
  decltype(&::proj_list_get) list_get = nullptr;
  decltype(&::proj_list_destroy) list_destroy = nullptr;
  decltype(&::proj_coordoperation_get_grid_used_count) coordoperation_get_grid_used_count = nullptr;
  decltype(&::proj_coordoperation_has_ballpark_transformation)
      coordoperation_has_ballpark_transformation = nullptr;
  decltype(&::proj_coordoperation_get_accuracy) coordoperation_get_accuracy = nullptr;
  decltype(&::proj_trans) trans = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Each member of ProjFunctions under its PROJ name; false if one is missing.
bool FindAll(void* library, ProjFunctions& f) {
#define DIALGP_FIND(member) Find(library, "proj_" #member, f.member)
  return DIALGP_FIND(context_create) && DIALGP_FIND(context_set_enable_network) &&
         DIALGP_FIND(log_level) && DIALGP_FIND(context_errno) &&
         DIALGP_FIND(context_errno_string) && DIALGP_FIND(create_from_database) &&
         DIALGP_FIND(destroy) && DIALGP_FIND(get_area_of_use) && DIALGP_FIND(get_name) &&
         DIALGP_FIND(create_operation_factory_context) &&
         DIALGP_FIND(operation_factory_context_destroy) &&
         DIALGP_FIND(operation_factory_context_set_area_of_interest) &&
         DIALGP_FIND(operation_factory_context_set_spatial_criterion) &&
         DIALGP_FIND(operation_factory_context_set_grid_availability_use) &&
         DIALGP_FIND(create_operations) && DIALGP_FIND(list_get_count) && DIALGP_FIND(list_get) &&
         DIALGP_FIND(list_destroy) && DIALGP_FIND(coordoperation_get_grid_used_count) &&
         DIALGP_FIND(coordoperation_has_ballpark_transformation) &&
         DIALGP_FIND(coordoperation_get_accuracy) && DIALGP_FIND(trans);
#undef DIALGP_FIND
}

// The loaded library and one PROJ context for all conversions. Made once, at the first call,
// and never freed: they serve until the program ends.
struct Proj {
  ProjFunctions f;
  PJ_CONTEXT* context = nullptr;  // null when PROJ is missing
  std::mutex turn;                // a PROJ context serves one thread at a time

  Proj() {
    void* library = dlopen(DIALGP_PROJ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr || !FindAll(library, f)) return;  // not there, or lacking a function
    context = f.context_create();
    if (context == nullptr) return;
    f.context_set_enable_network(context, 0);
    f.log_level(context, PJ_LOG_NONE);  // the reasons go into the message, not to stderr
  }
};

Proj& LoadedProj() {
  static Proj* const proj = new Proj();  // never deleted, as said above
  return *proj;
}

// PROJ's objects, freed when they go out of scope.
struct PjDestroyer {
  decltype(&::proj_destroy) destroy;
  void operator()(PJ* object) const { destroy(object); }
};
using PjPointer = std::unique_ptr<PJ, PjDestroyer>;

struct ObjectListDestroyer {
  decltype(&::proj_list_destroy) destroy;
  void operator()(PJ_OBJ_LIST* list) const { destroy(list); }
};
using ObjectListPointer = std::unique_ptr<PJ_OBJ_LIST, ObjectListDestroyer>;

struct FactoryDestroyer {
  decltype(&::proj_operation_factory_context_destroy) destroy;
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const { destroy(factory); }
};
using FactoryPointer = std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, FactoryDestroyer>;

// A bounding box of an area of use, in degrees; west greater than east when it crosses the
// antimeridian (NAD 27's own runs from 167.65 E eastward to 47.74 W).
struct BoundingBox {
  double west;
  double south;
  double east;
  double north;

  // False for a coordinate that is not a number.
  bool Contains(GeoPosition p) const {
    if (!(south <= p.latitude && p.latitude <= north)) return false;
    if (west <= east) return west <= p.longitude && p.longitude <= east;
    return west <= p.longitude || p.longitude <= east;
  }
};

std::optional<BoundingBox> AreaOfUse(Proj& proj, const PJ* object) {
  BoundingBox box{};
  if (!proj.f.get_area_of_use(proj.context, object, &box.west, &box.south, &box.east, &box.north,
                              nullptr))
    return std::nullopt;
  return box;
}

Nad27Conversion Failure(std::string message) {
  Nad27Conversion conversion;
  conversion.message = std::move(message);
  return conversion;
}

std::string ProjError(Proj& proj, const std::string& what) {
  const char* reason =
      proj.f.context_errno_string(proj.context, proj.f.context_errno(proj.context));
  return "PROJ could not " + what + (reason != nullptr ? std::string(": ") + reason : "");
}

PjPointer Crs(Proj& proj, const char* epsgCode) {
  return PjPointer(
      proj.f.create_from_database(proj.context, "EPSG", epsgCode, PJ_CATEGORY_CRS, 0, nullptr),
      PjDestroyer{proj.f.destroy});
}

// The first of PROJ's candidate operations that fits, as said at the top; null if none.
PjPointer ChooseOperation(Proj& proj, const PJ* wgs84Crs, const PJ* nad27Crs,
                          GeoPosition position) {
  const FactoryPointer factory(proj.f.create_operation_factory_context(proj.context, "EPSG"),
                               FactoryDestroyer{proj.f.operation_factory_context_destroy});
  if (!factory) return PjPointer(nullptr, PjDestroyer{proj.f.destroy});
  // The area of interest is a box of about 2 cm around the position, not the point
  // itself: PROJ 9.1 tests a zero-width box against latitudes alone, and recurses without end
  // on one at the antimeridian.
  constexpr double kHalfWidth = 1e-7;  // degrees
  proj.f.operation_factory_context_set_area_of_interest(
      proj.context, factory.get(), std::max(position.longitude - kHalfWidth, -180.0),
      position.latitude - kHalfWidth, std::min(position.longitude + kHalfWidth, 180.0),
      position.latitude + kHalfWidth);
  proj.f.operation_factory_context_set_spatial_criterion(
      proj.context, factory.get(), PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj.f.operation_factory_context_set_grid_availability_use(proj.context, factory.get(),
                                                             PROJ_GRID_AVAILABILITY_IGNORED);
  const ObjectListPointer candidates(
      proj.f.create_operations(proj.context, wgs84Crs, nad27Crs, factory.get()),
      ObjectListDestroyer{proj.f.list_destroy});
  const int count = candidates ? proj.f.list_get_count(candidates.get()) : 0;
  for (int i = 0; i < count; ++i) {
    PjPointer operation(proj.f.list_get(proj.context, candidates.get(), i),
                        PjDestroyer{proj.f.destroy});
    if (!operation ||
        proj.f.coordoperation_get_grid_used_count(proj.context, operation.get()) != 0 ||
        proj.f.coordoperation_has_ballpark_transformation(proj.context, operation.get()))
      continue;
    // Those that merely touch the box are not taken.
    const std::optional<BoundingBox> area = AreaOfUse(proj, operation.get());
    if (area && area->Contains(position)) return operation;
  }
  return PjPointer(nullptr, PjDestroyer{proj.f.destroy});
}

Nad27Conversion Convert(Proj& proj, GeoPosition wgs84) {
  const PjPointer wgs84Crs = Crs(proj, "4326");
  const PjPointer nad27Crs = Crs(proj, "4267");
  if (!wgs84Crs || !nad27Crs) return Failure(kNoDatabase);

  const std::optional<BoundingBox> nad27Area = AreaOfUse(proj, nad27Crs.get());
  if (!nad27Area || !nad27Area->Contains(wgs84)) return Failure(kOutsideNad27);

  const PjPointer operation = ChooseOperation(proj, wgs84Crs.get(), nad27Crs.get(), wgs84);
  if (!operation) return Failure(kNoGridFreeTransformation);

  Nad27Conversion conversion;
  const char* name = proj.f.get_name(operation.get());
  conversion.transformation = name != nullptr ? name : "";
  conversion.accuracyMetres = proj.f.coordoperation_get_accuracy(proj.context, operation.get());

  // Both CRSs in EPSG's axis order: latitude, then longitude, in degrees.
  PJ_COORD coordinate;
  coordinate.v[0] = wgs84.latitude;
  coordinate.v[1] = wgs84.longitude;
  coordinate.v[2] = 0.0;
  coordinate.v[3] = HUGE_VAL;  // no epoch
  const PJ_COORD nad27 = proj.f.trans(operation.get(), PJ_FWD, coordinate);
  if (!std::isfinite(nad27.v[0]) || !std::isfinite(nad27.v[1]))
    return Failure(ProjError(proj, "apply " + conversion.transformation));
  conversion.ok = true;
  conversion.nad27 = {nad27.v[0], nad27.v[1]};
  return conversion;
}

}  // namespace

Nad27Conversion Wgs84ToNad27(GeoPosition wgs84) {
#ifdef __EMSCRIPTEN__
  // A page in the browser has no PROJ to load, and Emscripten's dlopen ends the module
  // rather than failing.
  return Failure(kNoProj);
#endif
  Proj& proj = LoadedProj();
  if (proj.context == nullptr) return Failure(kNoProj);
  const std::lock_guard<std::mutex> lock(proj.turn);
  // To -180 .. 180, as PROJ's areas of use (and PROJ 9.1 recurses without end on an area of
  // interest east of 180).
  wgs84.longitude = std::remainder(wgs84.longitude, 360.0);
  return Convert(proj, wgs84);
}

}  // namespace dialgp
