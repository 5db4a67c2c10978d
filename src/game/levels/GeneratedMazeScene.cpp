/*
 * Lets the game choose a maze by its code and turns a "generatedMaze" document into a full scene.
 * The choice is kept as a scene parameter in Assets, so it has to be made before the document is
 * expanded. The expander, registered while statics are initialised, takes that choice or the
 * document's own code, parses it to a seed, and hands the level generated from the seed to
 * ExpandLevel together with the level template.
 */
#include "game/levels/GeneratedMazeScene.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Entry.h"
#include "engine/SceneDocument.h"
#include "game/levels/LevelDescription.h"
#include "game/levels/MazeCode.h"
#include "game/levels/MazeGenerator.h"

namespace luvora {

Status ChooseGeneratedMaze(Assets& assets, const std::string& code) {
    std::uint32_t seed = 0;
    if (Status read = ParseMazeCode(code, seed); !read) return read;
    // Keeps the code rebuilt from the seed, not the text passed in, so the parameter holds
    // MazeCodeOf's own spelling.
    assets.SetSceneParameter(kGeneratedMazeCodeParameter, MazeCodeOf(seed));
    return Status::Ok();
}

std::string ChosenGeneratedMaze(const Assets& assets) {
    const std::string chosen = assets.SceneParameter(kGeneratedMazeCodeParameter);
    return chosen.empty() ? MazeCodeOf(TodaysMazeSeed()) : chosen;
}

namespace {

using nlohmann::json;

[[maybe_unused]] const bool kGeneratedMazeExpander = [] {
    RegisterDocumentExpander(
        "generatedMaze",
        [](const json& document, const std::string& /*path*/, Assets& assets, json& out) -> Status {
            if (document.size() != 1)
                return Status::Failure("a generated maze document holds only \"generatedMaze\"");
            const Entry e(document["generatedMaze"], "", "generatedMaze");
            if (Status s = e.Begin({"code"}); !s) return s;
            // A document may pin its maze (a showcase scene); otherwise the game's choice counts.
            std::string code = ChosenGeneratedMaze(assets);
            if (Status s = e.Text("code", code, false); !s) return s;
            std::uint32_t seed = 0;
            // A pinned code and the chosen one both go through this parse, so a bad code of either
            // kind fails before the template is read.
            if (Status read = ParseMazeCode(code, seed); !read)
                return Status::Failure("generatedMaze.code: " + read.Reason());
            json levelTemplate;
            if (Status s = ReadCheckedJson(assets.FullPath(kLevelTemplatePath), levelTemplate); !s)
                return Status::Failure(std::string(kLevelTemplatePath) + ": " + s.Reason());
            return ExpandLevel(GenerateMaze(seed), levelTemplate, out);
        });
    return true;
}();

}  // namespace

}  // namespace luvora
