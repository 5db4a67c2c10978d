// Damaged save files kept aside under dated names, a few of them at most.
#pragma once

#include "common/Status.h"

#include <ctime>
#include <string>
#include <vector>

namespace luvora {

/// How many damaged copies of one file are kept; older ones are removed.
inline constexpr std::size_t kDamagedCopiesKept = 5;

/// Moves the damaged file `path` aside to "<path>.damaged-YYYYMMDD-HHMMSS" (local time of `now`;
/// "-02", "-03"... when that name is taken), then removes the oldest copies beyond the five
/// newest. Sets `copy` to the copy's path; on failure the file is left where it is.
Status KeepDamagedCopy(const std::string& path, std::time_t now, std::string& copy);

/// The damaged copies of `path` present now, oldest first.
std::vector<std::string> DamagedCopies(const std::string& path);

}  // namespace luvora
