# The libraries of the batch commands in the WebAssembly build (emcmake, DIALGP_WEB_PAGE), under
# the names the build for this machine finds them by: CLI11::CLI11, nlohmann_json::nlohmann_json,
# pugixml::static, LIBCSV_INCLUDE_DIR and LIBCSV_LIBRARY, and PROJ_INCLUDE_DIR.
#
# Emscripten compiles against its own C and C++ library (musl and libc++), so the system's
# include folder never goes on the path: its glibc headers would be taken for Emscripten's. The
# header-only CLI11 and nlohmann-json and PROJ's header are reached instead through a folder in
# the build tree that links to those headers alone. Debian ships libcsv and pugixml built for
# this machine only; they are compiled here from their Debian source packages, which
# tools/build_web unpacks into DIALGP_WEB_DEPS.
enable_language(C)

set(DIALGP_WEB_DEPS "" CACHE PATH
    "Folder holding the unpacked Debian source packages of libcsv and pugixml (tools/build_web)")

# The one unpacked source tree of `package` in DIALGP_WEB_DEPS, as dpkg-source names it
# (package-version), into `out_var`.
function(dialgp_web_source_tree package out_var)
  file(GLOB trees LIST_DIRECTORIES true "${DIALGP_WEB_DEPS}/${package}-*")
  list(LENGTH trees count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one unpacked source package ${package}-* in "
                        "DIALGP_WEB_DEPS (${DIALGP_WEB_DEPS}), found ${count}: run tools/build_web")
  endif()
  set(${out_var} "${trees}" PARENT_SCOPE)
endfunction()

# ---- what Emscripten's C++ library lacks -----------------------------------------------------
# Its <charconv> (libc++ 13) converts integers only: web/compat/charconv adds the conversions of
# doubles, ahead of the library's own headers for every target.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")

# ---- headers of this machine's packages ------------------------------------------------------
# Found in this machine's include folders, outside Emscripten's sysroot, which its platform
# file makes the only place searched.
set(machine_includes PATHS /usr/local/include /usr/include NO_DEFAULT_PATH
                     NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(DIALGP_WEB_CLI11_DIR CLI/CLI.hpp ${machine_includes})
find_path(DIALGP_WEB_JSON_DIR nlohmann/json.hpp ${machine_includes})
find_path(DIALGP_WEB_PROJ_DIR proj.h ${machine_includes})

set(web_headers "${PROJECT_BINARY_DIR}/web-headers")
file(REMOVE_RECURSE "${web_headers}")
file(MAKE_DIRECTORY "${web_headers}")
file(CREATE_LINK "${DIALGP_WEB_CLI11_DIR}/CLI" "${web_headers}/CLI" SYMBOLIC)
file(CREATE_LINK "${DIALGP_WEB_JSON_DIR}/nlohmann" "${web_headers}/nlohmann" SYMBOLIC)
# proj.h and the one header it includes besides the C library's <stddef.h>.
foreach(header proj.h proj_symbol_rename.h)
  file(CREATE_LINK "${DIALGP_WEB_PROJ_DIR}/${header}" "${web_headers}/${header}" SYMBOLIC)
endforeach()

add_library(dialgp_web_headers INTERFACE)
target_include_directories(dialgp_web_headers SYSTEM INTERFACE "${web_headers}")
add_library(CLI11::CLI11 ALIAS dialgp_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS dialgp_web_headers)
# stations/ compiles against proj.h only: the page has no PROJ library to open.
set(PROJ_INCLUDE_DIR "${web_headers}")

# ---- libraries compiled from their Debian source packages ------------------------------------
# Their own code, so their warnings are not this project's.
dialgp_web_source_tree(libcsv libcsv_tree)
add_library(dialgp_web_libcsv STATIC "${libcsv_tree}/libcsv.c")
target_compile_options(dialgp_web_libcsv PRIVATE -w)
file(CREATE_LINK "${libcsv_tree}/csv.h" "${web_headers}/csv.h" SYMBOLIC)
set(LIBCSV_INCLUDE_DIR "${web_headers}")
set(LIBCSV_LIBRARY dialgp_web_libcsv)

dialgp_web_source_tree(pugixml pugixml_tree)
add_library(dialgp_web_pugixml STATIC "${pugixml_tree}/src/pugixml.cpp")
target_include_directories(dialgp_web_pugixml SYSTEM PUBLIC "${pugixml_tree}/src")
target_compile_options(dialgp_web_pugixml PRIVATE -w)
add_library(pugixml::static ALIAS dialgp_web_pugixml)
