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

# One object library per source folder (recursively).
function(luvora_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  luvora_warnings(${name})
endfunction()

# Links every layer object library directly (objects only propagate to direct dependents).
function(luvora_link_layers target)
  foreach(layer IN LISTS LUVORA_LAYERS)
    target_link_libraries(${target} PRIVATE ${layer})
  endforeach()
endfunction()
