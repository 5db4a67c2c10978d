// Renders the shop's pictures from the skins themselves: a ball, a piece of maze wall on the
// board, or the backdrop, each lit and drawn offscreen by the game's renderer.
//
//     luvora-shop-pictures [PROJECT_ROOT]     (default: the current folder)
//
// Writes assets/shop/<Kind>_<Name>.png (256x256) for every skin of content/skins/*.json.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/video/VideoPlayer.h"
#include "game/skins/SkinCatalogue.h"
#include "platform/DesktopPlatform.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace luvora {
namespace {

constexpr int kPictureSize = 256;

struct Kind {
    const char* catalogue;  ///< from the project root
    const char* prefix;     ///< picture names start with it
    const char* classic;    ///< material drawn for a skin that keeps the scene's look
    const char* video;      ///< the material video skins are shown through
};

// The prefix also picks the code path: BuildPicture tests for "Ball" and "Maze" and treats
// anything else as a backdrop, while Run tests for "Background" by its exact spelling. Renaming a
// prefix or adding a kind means updating those comparisons too. Backgrounds can leave `classic`
// null because their still pictures go through a texture and never read it.
const Kind kKinds[] = {
    {"content/skins/Balls.json", "Ball", "assets/materials/BallOrange.json",
     "assets/materials/skins/VideoBall.json"},
    {"content/skins/Mazes.json", "Maze", "assets/materials/Wall.json",
     "assets/materials/skins/VideoMaze.json"},
    {"content/skins/Backgrounds.json", "Background", nullptr, "assets/materials/skins/Video.json"},
};

std::shared_ptr<const Mesh> Shape(MeshDescription description) {
    return Mesh::Get(description);
}

// The scene owns the created object, so the returned pointer is only for adjusting the renderer
// while the scene lives, as the backdrop does to turn off its shadow.
MeshRenderer* AddMesh(Scene& scene, const char* name, MeshDescription mesh,
                      std::shared_ptr<Material> material, glm::vec3 position) {
    GameObject* object = scene.CreateObject(name);
    object->transform().SetLocalPosition(position);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = Shape(mesh);
    renderer->material = std::move(material);
    return renderer;
}

// Sun, sky and lens are the same in every picture; only the camera's place and angle differ. The
// distances chosen in BuildPicture depend on the 40 degree lens, so changing it reframes all three
// kinds.
void AddCameraAndLight(Scene& scene, glm::vec3 cameraAt, glm::vec3 cameraAngles) {
    GameObject* camera = scene.CreateObject("Camera");
    camera->transform().SetLocalPosition(cameraAt);
    camera->transform().SetLocalEulerAngles(cameraAngles);
    auto* lens = camera->AddComponent<Camera>();
    lens->fieldOfView = 40.0f;
    lens->skyTopColor = {0.16f, 0.2f, 0.38f};
    lens->skyHorizonColor = {0.62f, 0.52f, 0.66f};
    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.9f};
    light->intensity = 1.05f;
    light->ambientColor = {0.5f, 0.52f, 0.62f};
}

/// The scene that shows one skin of `kind`.
void BuildPicture(Scene& scene, const Kind& kind, const SkinCatalogue& catalogue, std::size_t index,
                  std::shared_ptr<Material> look, Assets& assets) {
    MeshDescription mesh;
    if (kind.prefix == std::string("Ball")) {
        // The pitch aims at the ball in the origin: atan(0.42 / 1.05) is about 22 degrees. From
        // about 1.13 away, a ball of radius 0.3 fills roughly three quarters of the picture's
        // height. The board lies one radius lower, at -0.3, so the ball rests on it.
        AddCameraAndLight(scene, {0.0f, 0.42f, -1.05f}, {22.0f, 0.0f, 0.0f});
        mesh.shape = MeshShape::Plane;
        mesh.size = {3.0f, 1.0f, 3.0f};
        AddMesh(scene, "Board", mesh, assets.Load<Material>("assets/materials/Board.json"),
                {0.0f, -0.3f, 0.0f});
        // Start from a fresh description, or the plane's size would carry over into the sphere's.
        mesh = MeshDescription{};
        mesh.shape = MeshShape::Sphere;
        mesh.radius = 0.3f;
        AddMesh(scene, "Ball", mesh, look, {0.0f, 0.0f, 0.0f});
    } else if (kind.prefix == std::string("Maze")) {
        // Looking down at 52 degrees from 1.3 up, the view's centre meets height 0 at z = -0.9 +
        // 1.3 / tan(52), about 0.12. That is a little nearer than the rings' centre at 0.4.
        AddCameraAndLight(scene, {0.0f, 1.3f, -0.9f}, {52.0f, 0.0f, 0.0f});
        mesh.shape = MeshShape::Cylinder;
        mesh.radius = 1.6f;
        mesh.height = 0.3f;
        mesh.segments = 96;
        AddMesh(scene, "Floor", mesh, assets.Load<Material>("assets/materials/Board.json"),
                {0.0f, -0.15f, 0.4f});
        for (float radius : {0.5f, 1.0f}) {
            mesh = MeshDescription{};
            mesh.shape = MeshShape::RingArc;
            mesh.innerRadius = radius - 0.05f;
            mesh.outerRadius = radius + 0.05f;
            mesh.height = 0.3f;
            // The 0.75 lies between the two radii and so tells them apart without comparing floats
            // for equality. Each ring sweeps 300 degrees and leaves a 60 degree gap: 140 to 200 on
            // the inner ring, 60 to 120 on the outer, so the openings don't line up.
            mesh.startAngle = radius < 0.75f ? 200.0f : 120.0f;
            mesh.sweepAngle = 300.0f;
            mesh.segments = 120;
            AddMesh(scene, "Wall", mesh, look, {0.0f, 0.0f, 0.4f});
        }
    } else {
        // Straight down from 2 units, a 40 degree view covers 2 * 2 * tan(20), about 1.46 units.
        // The 1.6 wide plane reaches past that, which keeps the sky out of the edges.
        AddCameraAndLight(scene, {0.0f, 2.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
        mesh.shape = MeshShape::Plane;
        mesh.size = {1.6f, 1.0f, 1.6f};
        AddMesh(scene, "Backdrop", mesh, look, {0.0f, 0.0f, 0.0f})->castShadows = false;
    }
    // A video skin shows its clip's first picture.
    if (const std::string& video = catalogue.skins[index].video; !video.empty()) {
        auto* player = scene.CreateObject("Video")->AddComponent<VideoPlayer>();
        player->clip = assets.Load<VideoClip>(video);
        // This is the same material object that Run holds as `look`, which is how its wait loop
        // notices the clip's first picture arriving.
        player->targetMaterial = look;
        player->Play();
    }
}

// One engine and one hidden window serve every skin. The first failure ends the run with 1, and
// pictures already written stay on disk.
int Run(const std::string& root) {
    EngineOptions options;
    options.projectRoot = root;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-shop-pictures").string();
    options.logToFile = false;
    Engine engine(options);
    platform::PlatformOptions platformOptions;
    platformOptions.hidden = true;
    platformOptions.size = {kPictureSize, kPictureSize};
    platformOptions.vsync = false;
    platformOptions.helpOverlay = false;
    platform::DesktopPlatform desktop(engine, platformOptions);
    if (const Status started = desktop.Start(); !started) {
        Log::Error("{}", started.Reason());
        return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(root) / "assets/shop");
    int written = 0;
    for (const Kind& kind : kKinds) {
        std::ifstream file(std::filesystem::path(root) / kind.catalogue);
        SkinCatalogue catalogue;
        // With exceptions off, a missing or malformed file gives a discarded JSON value instead of
        // a throw, so Run learns of either only through the returned Status.
        if (Status problem = ParseSkinCatalogue(nlohmann::json::parse(file, nullptr, false), catalogue);
            !problem) {
            Log::Error("{}: {}", kind.catalogue, problem.Reason());
            return 1;
        }
        for (std::size_t i = 0; i < catalogue.skins.size(); ++i) {
            const SkinEntry& skin = catalogue.skins[i];
            std::shared_ptr<Material> look;
            if (!skin.video.empty()) {
                // Each video skin gets its own copy. With one shared material, the previous clip's
                // texture would still be set and would end the wait below at once.
                look = std::make_shared<Material>(*engine.assets().Load<Material>(kind.video));
                // A picture shows the clip once, not repeated as across a whole backdrop.
                if (kind.prefix == std::string("Background")) look->tiling = glm::vec2(1.0f);
            } else if (kind.prefix == std::string("Background")) {
                look = std::make_shared<Material>(
                    *engine.assets().Load<Material>("assets/materials/skins/Background.json"));
                look->mainTexture = LoadTextureOrFallback(engine.assets().FullPath(*skin.look), *skin.look);
            } else {
                // An empty look means the skin keeps the scene's look, so the kind's classic
                // material stands in.
                look = engine.assets().Load<Material>(skin.look->empty() ? kind.classic : *skin.look);
            }
            if (!look) {
                Log::Error("{}: cannot load the look of \"{}\"", kind.catalogue, skin.name);
                return 1;
            }
            const std::string name = skin.name;
            // Despite its name, `error` is true on success, like the other Status values here.
            if (Status error = engine.scenes().LoadSceneNow(
                    name,
                    [&](Scene& scene) { BuildPicture(scene, kind, catalogue, i, look, engine.assets()); });
                !error) {
                Log::Error("{}", error.Reason());
                return 1;
            }
            desktop.SetDrawing(false);
            // Frames of no time until the decoder has the video's first picture.
            for (int wait = 0;
                 wait < 300 && !skin.video.empty() && (!look->mainTexture || look->mainTexture->width <= 1);
                 ++wait) {
                // Zero time keeps the clip at its start, while the sleep gives the decoder real
                // time to work. A texture one pixel wide or less counts as not ready. After 300
                // rounds, at least 3 seconds, the picture is taken with whatever is there.
                engine.RunFrame(0.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            desktop.SetDrawing(true);
            // The screenshot needs this frame, the first one run with drawing back on. For skins
            // without a video it is the only frame run.
            engine.RunFrame(0.0);
            // Skins of one kind need distinct names, since two alike would share one path.
            const std::string out = root + "/assets/shop/" + kind.prefix + "_" + name + ".png";
            if (!desktop.SaveScreenshot(out)) return 1;
            ++written;
        }
    }
    Log::Info("{} pictures written to assets/shop", written);
    return 0;
}

}  // namespace
}  // namespace luvora

int main(int argc, char** argv) {
    // Must come before SDL starts, which reads the variable then. The final 0 keeps a driver the
    // user has already chosen.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return luvora::Run(argc > 1 ? argv[1] : std::filesystem::current_path().string());
}
