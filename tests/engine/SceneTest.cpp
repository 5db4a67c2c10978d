// Scene documents, prefabs, the build list, asynchronous loads and survivors.
#include "engine/FileSystem.h"
#include "engine/SceneDocument.h"
#include "engine/TypeRegistry.h"
#include "game/online/AdDisplayManager.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Feeds scene documents to a headless game and checks the objects that come out, or the exact
// message when a document is refused. Probe carries one field for each kind of value and Blob is
// the asset type it can refer to, so a JSON file can set them and a test can read them back. The
// document tests call LoadDocument directly. The build list and asynchronous tests go through
// SceneManager, where SetBuildList has to come first because scenes are then loaded by their index
// or name in that list.
struct Blob {
    std::string text;
};

// The constant exists for its initialiser, which registers the Blob loader before main runs. The
// loader never fails: an unreadable file gives a Blob with empty text, so the "no asset" refusal
// in the table further down has to come from a check outside it.
[[maybe_unused]] const bool kBlobLoader = AssetLoaders::Register(
    std::type_index(typeid(Blob)), [](const std::string& path, std::string&) -> std::shared_ptr<void> {
        return std::make_shared<Blob>(Blob{ReadWholeFile(path).value_or("")});
    });

/// A component with one field of every kind documents can set.
class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<int> numbers;
    glm::vec4 tint{0.0f};
    std::shared_ptr<Blob> blob;
    // Counted by Awake and not registered below, so it tells whether the engine woke the component
    // without a document setting it.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// The strings are the keys a document may use next to "type". A key that isn't listed is refused,
// as "cuont" is in the table, so a new Probe field must be added here before JSON can set it.
LUVORA_COMPONENT(Probe) {
    type.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("flag", &Probe::flag)
        .Field("target", &Probe::target)
        .Field("peer", &Probe::peer)
        .Field("numbers", &Probe::numbers)
        .Field("tint", &Probe::tint)
        .Field("blob", &Probe::blob);
}

TEST(SceneDocument, SetsObjectsFieldsReferencesAndPrefabs) {
    HeadlessGame game;
    ASSERT_EQ(game.LoadDocument("tests/engine/scenes/probe_scene.json"), std::nullopt);
    Scene& scene = game.activeScene();
    EXPECT_EQ(scene.name, "probe_scene");

    GameObject* managers = scene.Find("Managers");
    ASSERT_NE(managers, nullptr);
    EXPECT_EQ(managers->tag, "GameController");
    EXPECT_EQ(managers->layer, 3);
    EXPECT_NEAR(managers->transform().position().z, 3.0f, 1e-6f);
    EXPECT_NEAR(managers->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* probe = managers->GetComponent<Probe>();
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe->tint, glm::vec4(1, 0, 0, 1));
    ASSERT_TRUE(probe->blob);
    EXPECT_EQ(probe->blob->text, "blob\n");

    // References may name objects defined later, inactive ones included.
    GameObject* bar = scene.Find("Canvas/TimeBar");
    EXPECT_EQ(probe->target.Get(), bar);
    // The document names an object, but peer holds a component: the object is looked up first,
    // then its Probe. The MissingComponent case covers an object that has none.
    EXPECT_EQ(probe->peer.Get(), bar->GetComponent<Probe>());
    EXPECT_FALSE(bar->activeInHierarchy());
    EXPECT_FALSE(bar->GetComponent<Probe>()->enabled());
    EXPECT_EQ(bar->GetComponent<Probe>()->awakes, 0);  // inactive: not awake yet

    // The prefab instance: its own name and position, "./" paths inside it, an override.
    GameObject* ball = scene.Find("Ball 2");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->tag, "Ball");
    EXPECT_EQ(ball->layer, 6);
    EXPECT_NEAR(ball->transform().position().y, 0.12f, 1e-6f);
    GameObject* shadow = scene.Find("Ball 2/Shadow");
    EXPECT_EQ(ball->GetComponent<Probe>()->target.Get(), shadow);
    EXPECT_EQ(shadow->GetComponent<Probe>()->count, 42);
}

/// Writes a scene document made of the good base plus one bad entry.
struct BadCase {
    // Becomes the end of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* json;
    const char* error;
};

class BadDocument : public ::testing::TestWithParam<BadCase> {};

std::string Repeat(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Hostile documents: each once crashed or hung the loader.
const std::string kDeepChildren =
    R"({"objects": [)" + Repeat(R"({"children": [)", 8000) + Repeat("]}", 8000) + "]}";
const std::string kDeepArrays = R"({"objects": [{"components": [{"type": "Probe", "numbers": )" +
                                Repeat("[", 150000) + Repeat("]", 150000) + "}]}]}";
// One object, 20000 more and a last one make 20002. Indexes start at 0, so objects[20000] is the
// 20001st and the first past the limit, which is the place the table expects.
const std::string kManyObjects = R"({"objects": [{}, )" + Repeat("{}, ", 20000) + "{}]}";
// 300 characters go in and 200 come back, followed by three dots after the closing quote: a long
// type name is cut in the message.
const std::string kLongType =
    R"({"objects": [{"components": [{"type": ")" + std::string(300, 'x') + R"("}]}]})";
const std::string kLongTypeError =
    "objects[0].components[0].type: unknown component type \"" + std::string(200, 'x') + "\"...";

// Each case starts from a good scene, so the test can tell that a refusal leaves it in place: the
// active scene must not be swapped or cleared before the new document has passed.
TEST_P(BadDocument, IsRefusedWithOneMessageAndTheActiveSceneStays) {
    HeadlessGame game;
    ASSERT_EQ(game.LoadDocument("tests/engine/scenes/bad_base.json"), std::nullopt);
    Scene& before = game.activeScene();

    const std::string path = game.dataPath() + "/Broken.json";
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before LoadDocument reads it.
    std::ofstream(path) << GetParam().json;
    auto error = game.LoadDocument(path);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, path + ": " + GetParam().error);
    EXPECT_EQ(&game.activeScene(), &before);
    EXPECT_EQ(game.activeScene().name, "bad_base");
    EXPECT_NE(game.activeScene().Find("Managers"), nullptr);
}

// An error names the place first: objects[3].components[1].target is the fourth object's second
// component, since indexes start at 0. Documents refused for bad syntax or depth get no such
// place. The numeric cases lie past what the field can hold: 1e39 exceeds the largest float, about
// 3.4e38, and 9999999999 exceeds a 32-bit int's 2147483647. In the newline cases the JSON escape
// stands for a real line break, yet the message must show it as a backslash and an n, so that a
// document can't add a line to the message.
INSTANTIATE_TEST_SUITE_P(
    Table, BadDocument,
    ::testing::Values(
        BadCase{
            "UnknownType",
            R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Probe"}, {"type": "Nope"}]}]})",
            R"(objects[1].components[1].type: unknown component type "Nope")"},
        BadCase{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
                "objects[0].components[0].cuont: unknown field of Probe"},
        BadCase{"WrongType",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "7"}]}]})",
                "objects[0].components[0].count: expected an integer"},
        BadCase{"FloatForInteger",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 7.5}]}]})",
                "objects[0].components[0].count: expected an integer"},
        BadCase{"MissingObject",
                R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"},
                    {"name": "D", "components": [{"type": "Probe"}, {"type": "Probe", "target": "Canvas/TimeBar"}]}]})",
                R"(objects[3].components[1].target: no object "Canvas/TimeBar")"},
        BadCase{"MissingComponent",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "A/B"}],
                    "children": [{"name": "B"}]}]})",
                R"(objects[0].components[0].peer: object "A/B" has no Probe)"},
        BadCase{
            "MissingAsset",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "blob": "assets/none.txt"}]}]})",
            R"(objects[0].components[0].blob: no asset "assets/none.txt")"},
        BadCase{"MissingPrefab", R"({"objects": [{"prefab": "content/prefabs/None.json"}]})",
                R"(objects[0].prefab: no asset "content/prefabs/None.json")"},
        BadCase{"BadChild", R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": 40}]}]})",
                "objects[0].children[0].layer: expected an integer from 0 to 31"},
        BadCase{"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 3}]})",
                "objects[0].colour: unknown field"},
        BadCase{"NotJson", R"({"objects": [)", "not valid JSON"},
        BadCase{"DeepChildren", kDeepChildren.c_str(), "nests deeper than 128 levels"},
        BadCase{"DeepArrays", kDeepArrays.c_str(), "nests deeper than 128 levels"},
        BadCase{"TooManyObjects", kManyObjects.c_str(),
                "objects[20000]: more than 20000 objects in one document"},
        BadCase{"FloatOutOfRange",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
                "objects[0].components[0].speed: expected a finite number"},
        BadCase{"HugePosition", R"({"objects": [{"name": "A", "transform": {"position": [0, 4.2e110, 0]}}]})",
                "objects[0].transform.position: expected finite numbers in the array"},
        BadCase{"IntegerOutOfRange",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 9999999999}]}]})",
                "objects[0].components[0].count: expected an integer in range"},
        BadCase{"NewlineInType", R"({"objects": [{"components": [{"type": "Probe\nERROR forged line"}]}]})",
                R"(objects[0].components[0].type: unknown component type "Probe\nERROR forged line")"},
        BadCase{"NewlineInKey",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "x\ny": 1}]}]})",
                R"(objects[0].components[0]."x\ny": unknown field of Probe)"},
        BadCase{"LongType", kLongType.c_str(), kLongTypeError.c_str()}),
    [](const auto& param) { return std::string(param.param.name); });

// A prefab's root takes the level where it is placed, so depths add up across files. The test
// loads a tree of exactly 64 levels, then one of 24 + 41 = 65.
TEST(SceneDocument, ObjectsNestedThroughPrefabsStopAtSixtyFourLevels) {
    // Each file stays far inside the JSON limit; only the prefab chain makes the tree deep.
    HeadlessGame game;
    const auto chain = [](int levels, const std::string& leaf) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
        text += leaf;
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    const std::string prefab = game.dataPath() + "/Deep.json";
    // Each wrapper costs two JSON levels, its braces and its children array, so this file nests 2
    // * 40 + 1 = 81 deep and stays under the limit of 128.
    std::ofstream(prefab) << chain(40, "{}");
    const std::string scene = game.dataPath() + "/Scene.json";
    std::ofstream(scene) << R"({"objects": [)" + chain(23, R"({"prefab": ")" + prefab + R"("})") + "]}";
    EXPECT_EQ(game.LoadDocument(scene), std::nullopt);  // 23 + 41 = 64 levels

    std::ofstream(scene) << R"({"objects": [)" + chain(24, R"({"prefab": ")" + prefab + R"("})") + "]}";
    const auto error = game.LoadDocument(scene);
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(*error, ::testing::EndsWith(": objects nest deeper than 64 levels"));
}

TEST(BuildList, NamesScenesByFileAndRefusesAMissingFile) {
    HeadlessGame game;
    SceneManager& scenes = game.engine().scenes();
    ASSERT_EQ(
        scenes.SetBuildList({"tests/engine/scenes/bad_base.json", "tests/engine/scenes/other_scene.json"})
            .Problem(),
        std::nullopt);
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 2);
    EXPECT_EQ(scenes.GetBuildIndexByName("other_scene"), 1);
    EXPECT_EQ(scenes.GetBuildIndexByName("Other_scene"), -1);  // exact and case-sensitive
    EXPECT_EQ(scenes.GetBuildIndexByName(""), -1);
    EXPECT_EQ(scenes.GetScenePathByBuildIndex(2), "");

    const std::string list = game.dataPath() + "/build.json";
    // The first entry exists and the second doesn't, so a loader that took entries as it went
    // would be caught with one scene in the list instead of two.
    std::ofstream(list) << R"({"scenes": ["tests/engine/scenes/bad_base.json", "content/scenes/Gone.json"]})";
    EXPECT_EQ(scenes.LoadBuildList(list).Problem(),
              list + R"(: scenes[1]: no file "content/scenes/Gone.json")");
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 2);  // unchanged
}

// Loading runs up to 0.9 and waits there; only the switch to the new scene takes progress to 1.
// While it waits, the old scene stays active and its objects alive.
TEST(AsyncLoad, HoldsAtNinetyPercentUntilActivationIsAllowed) {
    HeadlessGame game;
    SceneManager& scenes = game.engine().scenes();
    ASSERT_EQ(
        scenes.SetBuildList({"tests/engine/scenes/bad_base.json", "tests/engine/scenes/other_scene.json"})
            .Problem(),
        std::nullopt);
    ASSERT_EQ(scenes.LoadSceneNow(0).Problem(), std::nullopt);
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, when a
    // raw pointer would dangle.
    Ref<GameObject> oldManagers = scenes.GetActiveScene().Find("Managers");

    auto load = scenes.LoadSceneAsync("other_scene");
    ASSERT_TRUE(load);
    // Has to be cleared before the first frame runs, or the load could activate the scene within
    // the three frames below.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    game.RunFrames(3);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(scenes.GetActiveScene().name, "bad_base");
    EXPECT_TRUE(oldManagers);

    load->allowSceneActivation = true;
    game.RunFrames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes.GetActiveScene().name, "other_scene");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(oldManagers);  // the old scene's objects are gone
    EXPECT_NE(scenes.GetActiveScene().Find("Local")->GetComponent<Probe>(), nullptr);

    EXPECT_EQ(scenes.LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(game.log().Contains("build index 7"));
}

// The manager lives in the survivors scene, which a load doesn't clear. Loading the same scene
// again brings a second manager, and that newcomer must go while the first keeps its count of 2.
TEST(AsyncLoad, SurvivorsKeepTheirStateAndANewcomerDuplicateRemovesItself) {
    HeadlessGame game;
    SceneManager& scenes = game.engine().scenes();
    ASSERT_EQ(scenes.SetBuildList({"tests/engine/scenes/other_scene.json"}).Problem(), std::nullopt);
    ASSERT_EQ(scenes.LoadSceneNow(0).Problem(), std::nullopt);
    Ref<AdDisplayManager> first = AdDisplayManager::Instance;
    ASSERT_TRUE(first);
    first->LevelComplete();
    first->LevelComplete();

    scenes.LoadScene(0);  // the same scene again: it carries another AdDisplayManager
    game.RunFrames(2);
    EXPECT_EQ(AdDisplayManager::Instance.Get(), first.Get());
    EXPECT_EQ(first->levelCounter, 2);
    EXPECT_EQ(first->ShowAdsAfterLevel, 5);
    EXPECT_EQ(FindObjectsOfType<AdDisplayManager>().size(), 1u);
    EXPECT_EQ(first->gameObject().scene(), &scenes.survivors());
}

}  // namespace
}  // namespace luvora
