// Materials in scene documents: files, inline descriptions, and the visible fallbacks.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TexturePattern.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace luvora {
namespace {

using testing::HeadlessGame;

MeshRenderer* BuildRenderer(HeadlessGame& game, const nlohmann::json& component) {
    nlohmann::json document = {{"objects", {{{"name", "Thing"}, {"components", {component}}}}}};
    std::optional<std::string> error;
    game.LoadScene([&](Scene& scene) {
        error = BuildSceneFromJson(document, "test.json", scene, game.engine().assets()).Problem();
    });
    EXPECT_FALSE(error) << *error;
    GameObject* thing = game.activeScene().Find("Thing");
    return thing ? thing->GetComponent<MeshRenderer>() : nullptr;
}

TEST(Material, FileWithTextureLoadsAndIsSharedBetweenRenderers) {
    HeadlessGame game;
    auto* renderer = BuildRenderer(game, {{"type", "MeshRenderer"},
                                          {"mesh", {{"shape", "box"}}},
                                          {"material", "assets/materials/Board.json"}});
    ASSERT_TRUE(renderer && renderer->material);
    ASSERT_TRUE(renderer->material->mainTexture);
    EXPECT_EQ(renderer->material->mainTexture->width, 256);
    EXPECT_EQ(renderer->material->tiling, glm::vec2(2.0f));
    // Compares addresses, not contents: loading the path again must hand back the very material
    // the renderer holds.
    EXPECT_EQ(game.engine().assets().Load<Material>("assets/materials/Board.json").get(),
              renderer->material.get());
    EXPECT_FALSE(game.log().Contains("Missing"));
}

TEST(Material, MissingTextureOrMaterialWarnsByNameAndShowsMagenta) {
    HeadlessGame game;
    // The trailing underscore is needed because inline is a C++ keyword.
    auto* inline_ =
        BuildRenderer(game, {{"type", "MeshRenderer"},
                             {"material", {{"color", {1, 0, 0}}, {"texture", "assets/textures/Nope.png"}}}});
    ASSERT_TRUE(inline_ && inline_->material && inline_->material->mainTexture);
    // The given colour survives the missing texture, and three numbers are enough, with alpha
    // filled in as 1.
    EXPECT_EQ(inline_->material->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(inline_->material->mainTexture->PixelAt(0, 0), glm::vec4(1, 0, 1, 1));
    EXPECT_TRUE(game.log().Contains("assets/textures/Nope.png"));

    // Here the whole material is absent, so its replacement must bring a texture of its own.
    auto* file = BuildRenderer(game, {{"type", "MeshRenderer"}, {"material", "assets/materials/Gone.json"}});
    ASSERT_TRUE(file && file->material);
    EXPECT_EQ(file->material->mainTexture->PixelAt(0, 0), glm::vec4(1, 0, 1, 1));
    EXPECT_TRUE(game.log().Contains("assets/materials/Gone.json"));
}

TEST(Material, MalformedDescriptionFailsTheDocumentWithTheField) {
    std::string error;
    // Neither description below names a texture, so a loader that returns null will do.
    auto none = [](const std::string&) { return std::shared_ptr<Texture>(); };
    // An unknown key is an error rather than ignored, so a slip such as colour for color is
    // reported.
    EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(R"({"colour":[1,1,1]})"), none, error));
    EXPECT_NE(error.find("colour"), std::string::npos);
    EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(R"({"shininess":"high"})"), none, error));
    EXPECT_NE(error.find("shininess"), std::string::npos);
}

TEST(TexturePattern, MakesTheNamedPatternsAndRefusesUnknownOnes) {
    std::string error;
    auto checker = GenerateTexture(nlohmann::json::parse(R"({"pattern":"checker","size":16,"cells":2,
        "colors":[[1,0,0],[0,0,1]]})"),
                                   error);
    ASSERT_TRUE(checker) << error;
    EXPECT_EQ(checker->PixelAt(0, 0), glm::vec4(1, 0, 0, 1));
    // Two cells over 16 pixels are 8 pixels wide each, so x = 8 is the first pixel of the second
    // cell.
    EXPECT_EQ(checker->PixelAt(8, 0), glm::vec4(0, 0, 1, 1));
    auto noise = GenerateTexture(nlohmann::json::parse(R"({"pattern":"noise","size":64})"), error);
    ASSERT_TRUE(noise);
    // Two pixels far apart must differ, which a flat fill would not pass.
    EXPECT_NE(noise->PixelAt(3, 5), noise->PixelAt(40, 20));
    EXPECT_FALSE(GenerateTexture(nlohmann::json::parse(R"({"pattern":"plaid"})"), error));
    // The pattern is known here; the size alone is the reason to refuse.
    EXPECT_FALSE(GenerateTexture(nlohmann::json::parse(R"({"pattern":"noise","size":0})"), error));
}

}  // namespace
}  // namespace luvora
