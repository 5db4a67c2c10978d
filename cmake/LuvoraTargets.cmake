# Helpers shared by every target: warnings, deterministic floating point, layer libraries.

function(luvora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         $<$<BOOL:${LUVORA_WERROR}>:-Werror>)
  # GCC 12 reports impossible overlaps in inlined std::string concatenation at -O2 (a known false
  # positive); it would break optimised builds at random places.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  # Contracting a*b+c into one FMA changes physics outcomes between builds of the same code;
  # replays and golden hashes rely on the same arithmetic everywhere.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()

# Headers that nearly every file includes, parsed once per target instead of once per file: a
# clean debug or sanitizer build (CI makes both) spends about a third of its time in them.
# LUVORA_PCH=OFF builds without, to see that every file includes what it uses.
option(LUVORA_PCH "precompile the common standard and third-party headers" ON)
set(LUVORA_COMMON_HEADERS <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp>)
function(luvora_precompiled_headers target)
  # Not in optimised builds: there GCC 12 inlines differently through the precompiled headers and
  # reports false string overflows, and optimised code should not depend on how headers arrive.
  if(LUVORA_PCH AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    target_precompile_headers(${target} PRIVATE ${LUVORA_COMMON_HEADERS} ${ARGN})
  endif()
endfunction()

# Gives `target` the include root of one layer folder and nothing more:
# <build>/include/<layer>/<layer> -> src/<layer>, so `#include "engine/Log.h"` keeps its form
# while a layer sees only its own headers and those of the layers it links.
function(luvora_include_root target dir)
  get_filename_component(folder ${dir} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${folder} SYMBOLIC)
  # A header-only library has no sources of its own: it hands the root to its users only.
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${root})
  # Messages and asserts name headers by their place in the tree, not by the staged link.
  target_compile_options(${target} ${scope} -fmacro-prefix-map=${root}/=${CMAKE_SOURCE_DIR}/src/)
endfunction()

# One object library per layer folder (recursively): a game file that includes a platform
# header does not build.
function(luvora_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} OBJECT ${sources})
  luvora_include_root(${name} ${dir})
  luvora_warnings(${name})
  luvora_precompiled_headers(${name})
endfunction()

# Links every layer object library directly (objects only propagate to direct dependents).
function(luvora_link_layers target)
  foreach(layer IN LISTS LUVORA_LAYERS)
    target_link_libraries(${target} PRIVATE ${layer})
  endforeach()
endfunction()
