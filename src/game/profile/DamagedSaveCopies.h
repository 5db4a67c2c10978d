// Damaged save files kept aside under dated names, a few of them at most.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

/// How many damaged copies of one file are kept; older ones are removed.
inline constexpr std::size_t kDamagedCopiesKept = 5;

/// Moves the damaged file `path` aside to "<path>.damaged-YYYYMMDD-HHMMSS" (local time of `now`;
/// "-02", "-03"... when that name is taken), then removes the oldest copies beyond the five
/// newest. Returns the copy's path, or nothing with the reason in `error` (the file is left
/// where it is then).
std::optional<std::string> KeepDamagedCopy(const std::string& path, std::time_t now, std::string& error);

/// The damaged copies of `path` present now, oldest first.
std::vector<std::string> DamagedCopies(const std::string& path);

}  // namespace luvora
