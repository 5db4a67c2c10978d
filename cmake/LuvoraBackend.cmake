# The backend server: its library, executable, tests, benchmarks and fuzz target. It knows no
# client layer, so it is a block of its own, included once after the game's targets.

find_package(Boost 1.74 REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx libpq)

file(GLOB_RECURSE luvora_backend_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backend/*.cpp)
add_library(luvora_backend STATIC ${luvora_backend_sources})
luvora_include_root(luvora_backend src/backend)
target_link_libraries(luvora_backend PUBLIC luvora_common Boost::headers nlohmann_json::nlohmann_json fmt::fmt Threads::Threads
                      SQLite::SQLite3 PkgConfig::PQXX)
luvora_warnings(luvora_backend)
luvora_precompiled_headers(luvora_backend)

add_executable(luvora-backend ${CMAKE_SOURCE_DIR}/apps/luvora-backend/main.cpp)
target_link_libraries(luvora-backend PRIVATE luvora_backend CLI11::CLI11)
luvora_warnings(luvora-backend)

# The game embeds the server (`luvora --backend embedded`); its tests start one in-process.
target_link_libraries(luvora PRIVATE luvora_backend)
if(TARGET luvora-tests)
  target_link_libraries(luvora-tests PRIVATE luvora_backend)
endif()

if(BUILD_TESTING)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE luvora_backend_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/backend/*.cpp)
  add_executable(luvora-backend-tests ${luvora_backend_test_sources})
  target_link_libraries(luvora-backend-tests PRIVATE luvora_backend GTest::gtest GTest::gtest_main)
  target_include_directories(luvora-backend-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/backend)
  add_dependencies(luvora-backend-tests luvora-backend)
  target_compile_definitions(luvora-backend-tests PRIVATE LUVORA_BACKEND_BINARY="$<TARGET_FILE:luvora-backend>"
                             LUVORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  luvora_warnings(luvora-backend-tests)
  luvora_precompiled_headers(luvora-backend-tests <gtest/gtest.h>)

  # One private PostgreSQL server on a unix socket serves every PostgreSQL test; each test makes
  # a database of its own on it. Outside CI the tests skip when PostgreSQL is not installed.
  string(MD5 luvora_pg_tag "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${luvora_pg_tag}" 0 10 luvora_pg_tag)
  set(luvora_pg_dir /tmp/luvora-pg-${luvora_pg_tag})
  add_test(NAME backend.postgres.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/postgres-test-server start ${luvora_pg_dir})
  add_test(NAME backend.postgres.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/postgres-test-server stop ${luvora_pg_dir})
  set_tests_properties(backend.postgres.start PROPERTIES FIXTURES_SETUP luvora_postgres)
  set_tests_properties(backend.postgres.stop PROPERTIES FIXTURES_CLEANUP luvora_postgres)
  gtest_discover_tests(luvora-backend-tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "backend."
                       PROPERTIES FIXTURES_REQUIRED luvora_postgres
                                  ENVIRONMENT "LUVORA_TEST_POSTGRES_DIR=${luvora_pg_dir}")
endif()

if(TARGET luvora-bench)
  target_sources(luvora-bench PRIVATE ${CMAKE_SOURCE_DIR}/bench/backend/RankIndexBench.cpp)
  target_link_libraries(luvora-bench PRIVATE luvora_backend)
endif()

if(LUVORA_FUZZ)
  # The backend sources are compiled into the target so they carry the coverage instrumentation.
  add_executable(luvora-fuzz-backend-request ${CMAKE_SOURCE_DIR}/fuzz/BackendRequestFuzz.cpp ${luvora_backend_sources})
  target_include_directories(luvora-fuzz-backend-request PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(luvora-fuzz-backend-request PRIVATE Boost::headers nlohmann_json::nlohmann_json fmt::fmt
                        Threads::Threads SQLite::SQLite3 PkgConfig::PQXX)
  target_compile_options(luvora-fuzz-backend-request PRIVATE -fsanitize=fuzzer,address,undefined
                         -fno-sanitize-recover=undefined)
  target_link_options(luvora-fuzz-backend-request PRIVATE -fsanitize=fuzzer,address,undefined)
  luvora_warnings(luvora-fuzz-backend-request)
endif()
