#!/bin/sh
# Kills a saving child 1 000 times (the test suite does it 200 times) and checks every file left.
#   tools/save-crash-test.sh [BUILD_DIR]   (default build/debug; builds luvora-tests first)
set -eu
build=${1:-build/debug}
cmake --build "$build" --target luvora-tests
LUVORA_SAVE_CRASH_ROUNDS=${LUVORA_SAVE_CRASH_ROUNDS:-1000} \
  "$build/tests/luvora-tests" --gtest_filter='SaveManagerCrash.*'
