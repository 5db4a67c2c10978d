// Assertions for programmer mistakes; bad data is logged and handled, never asserted.
#pragma once

#include <cstdio>
#include <cstdlib>

/// Stops the program with the reason when `cond` is false: for broken invariants only.
#define LUVORA_ASSERT(cond, why)                                                              \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__,   \
                         #cond, why);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)
