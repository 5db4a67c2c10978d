// The endless level's start: switches on the chosen maze shape and the chosen number of its balls.
#pragma once

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/Ref.h"

#include <string>
#include <vector>

namespace luvora {

/// One maze shape of the endless scene with its balls, all inactive in the scene.
struct Maze_Ball {
    std::string Title;                  ///< the designer's label for the shape; nothing reads it
    Ref<GameObject> Maze;               ///< this shape's maze
    std::vector<Ref<GameObject>> Ball;  ///< this shape's balls, in the order they are switched on
};

/// Scene documents write a shape as {"Title": "Rings", "Maze": "MazeRings",
/// "Ball": ["BallsRings/Ball1", ...]}; any other key is refused.
template <>
struct FieldCodec<Maze_Ball> {
    static Status Read(const nlohmann::json& v, Maze_Ball& out, LoadContext& c) {
        return ReadRecord<Maze_Ball>(v, out, c,
                                     {Member("Title", &Maze_Ball::Title), Member("Maze", &Maze_Ball::Maze),
                                      Member("Ball", &Maze_Ball::Ball)});
    }
};

/// On its first frame it reloads the profile and activates the maze of the chosen shape
/// (EndlessLevel_ShapeSelectedIndex) and the first EndlessLevel_BallsSelectedNumber of its
/// balls; nothing is created and the other shapes stay inactive. A shape index outside
/// TypesOfMazeBall falls back to shape 0, and a ball count above the shape's balls to all of
/// them, each with a warning; the profile in memory (not the save file) then holds the values
/// used, so the countdown and the outcome count the balls actually in play.
class Endless_LevelGenerate : public Component {
public:
    std::vector<Maze_Ball> TypesOfMazeBall;  ///< one per shape, in the order of the shape buttons

    void Start() override;
};

}  // namespace luvora
