// Assertions for programmer mistakes; bad data is logged and handled, never asserted.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifndef NDEBUG
/// Stops the program with the reason when `cond` is false: for broken invariants only, in
/// debug and sanitizer builds. Release builds (NDEBUG) compile the check away unevaluated.
#define LUVORA_ASSERT(cond, why)                                                              \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__,   \
                         #cond, why);                                                         \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)
#else
#define LUVORA_ASSERT(cond, why) \
    do {                         \
        (void)sizeof(!(cond));   \
        (void)sizeof(why);       \
    } while (false)
#endif
