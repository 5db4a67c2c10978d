// The scene of a generated maze: a document {"generatedMaze": {}} built from a maze code.
#pragma once

#include "common/Status.h"

#include <string>

namespace luvora {

class Assets;

/// The scene parameter (engine Assets) naming the maze that the next "generatedMaze" document
/// builds; unset = today's daily maze.
inline constexpr const char* kGeneratedMazeCodeParameter = "generatedMaze.code";

/// Chooses the maze that the next generated-maze scene builds. Fails, choosing nothing, when
/// `code` is not a maze code.
Status ChooseGeneratedMaze(Assets& assets, const std::string& code);

/// The code of the maze the next generated-maze scene builds.
std::string ChosenGeneratedMaze(const Assets& assets);

}  // namespace luvora
