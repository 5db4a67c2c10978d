// Builds objects and components from scene documents and prefabs, with strict checking.
#include "engine/SceneDocument.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Component.h"
#include "engine/Entry.h"
#include "engine/FileSystem.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"

#include <cxxabi.h>

#include <set>

namespace luvora {

// Turns JSON descriptions of objects into GameObject trees, with prefab files, per-instance
// overrides and component fields applied on the way. A scene document is read, passed once through
// the registered expanders and handed to a DocumentBuilder, which builds depth first and gives
// each finished root to the scene. Field readers can defer work that needs other objects; it runs
// after the roots exist, so an entry may refer to one further down. The builder's steps share one
// status that keeps the first failure and stops the steps after it. Detached prefab copies use the
// same builder but end up in no scene.
std::string ComponentTypeName(const std::type_info& type) {
    if (const ComponentType* registered = ComponentRegistry::Get().FindByType(std::type_index(type))) {
        return registered->name;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free once copied into
    // `name`; free accepts the null left by a failed demangling.
    std::free(demangled);
    // Keeps what follows the last "::", so "game::ui::Button" becomes "Button".
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

namespace {

// The initializer runs during static initialization and registers the lambda as the loader for
// Prefab, which is how the builder's assets_.Load<Prefab> gets a parsed description. The constant
// itself is not read.
[[maybe_unused]] const bool kPrefabLoader =
    AssetLoaders::Register(std::type_index(typeid(Prefab)),
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<void> {
                               nlohmann::json json;
                               if (Status read = ReadCheckedJson(fullPath, json); !read) {
                                   const std::string& problem = read.Reason();
                                   // Matches the reader's reason by its exact text, so a change of
                                   // wording there falls through to the last case, which only puts
                                   // "prefab " in front.
                                   error = problem == "cannot read the file" ? "cannot read prefab"
                                           : problem == "not valid JSON"     ? "prefab is not a JSON object"
                                                                             : "prefab " + problem;
                                   return nullptr;
                               }
                               // Valid JSON may still be an array or a plain value; refusing it
                               // here lets BuildObject start from an object description.
                               if (!json.is_object()) {
                                   error = "prefab is not a JSON object";
                                   return nullptr;
                               }
                               auto prefab = std::make_shared<Prefab>();
                               prefab->path = fullPath;
                               prefab->object = std::move(json);
                               return prefab;
                           });

// Counts prefabs inside prefabs. A prefab that contains itself, directly or through others, also
// ends at this limit instead of recursing without end.
constexpr int kMaxPrefabDepth = 16;
/// Objects inside objects, prefabs included; shipped scenes nest fewer than 10. Every walk of
/// the object tree (building, finding, activating, destroying) recurses once per level.
constexpr int kMaxObjectDepth = 64;
/// Objects built from one document, prefabs included; the largest shipped scene has a few hundred.
constexpr int kMaxObjects = 20000;

/// Builds objects and collects references, then resolves them once everything exists.
class DocumentBuilder final : public LoadContext {
public:
    DocumentBuilder(std::string file, Assets& assets, std::vector<Scene*> lookup)
        : file_(std::move(file)), assets_(assets), lookup_(std::move(lookup)) {}

    /// Builds one object (and its children) from `json`; `where` is its entry path. The top
    /// object of a prefab is the root that "./" paths inside it start from.
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& json, const std::string& where,
                                            int prefabDepth, bool isPrefabTop, int objectDepth) {
        // After a failure nothing more is built, and the null result makes the callers unwind.
        if (!status_) return nullptr;
        if (!json.is_object()) return Fail(where, "expected an object description");
        // The top object has depth 0, so depths 0 to 63 are accepted and an object at depth 64
        // fails.
        if (objectDepth >= kMaxObjectDepth)
            return Fail(where, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        if (++objectCount_ > kMaxObjects)
            return Fail(where, "more than " + std::to_string(kMaxObjects) + " objects in one document");
        // Saved so that siblings built after this object get the surrounding prefab's root back.
        // Failing paths return without restoring it, which is fine because the status then stops
        // the build.
        GameObject* outerRoot = prefabRoot_;
        std::unique_ptr<GameObject> object;
        if (json.contains("prefab")) {
            if (!json["prefab"].is_string()) return Fail(where + ".prefab", "expected a prefab path");
            // Scenes start at depth 0 and each prefab adds one, so 16 nested prefabs load and the
            // 17th is refused.
            if (prefabDepth >= kMaxPrefabDepth) return Fail(where + ".prefab", "prefabs nest too deep");
            std::string loadError;
            const std::string prefabPath = json["prefab"].get<std::string>();
            auto prefab = assets_.Load<Prefab>(prefabPath, loadError);
            if (!prefab) return Fail(where + ".prefab", loadError);
            // The prefab's own description first, then this instance's entries on top of it.
            --objectCount_;  // the prefab's top object is this one
            // The nested call builds the prefab's top object at the same objectDepth, since it
            // stands in for this object and is not a child of it. The prefab path goes into the
            // entry path, so a message shows whether the bad entry is in the prefab or in the
            // instance.
            object = BuildObject(prefab->object, where + " (prefab " + OneLine(prefabPath) + ")",
                                 prefabDepth + 1, true, objectDepth);
            if (!object) return nullptr;
            // The nested call has put the outer root back. Setting it to the new object makes "./"
            // paths in this instance's own entries and overrides start from the instance.
            prefabRoot_ = object.get();
            ApplyObjectEntries(*object, json, where, /*isPrefabInstance=*/true, prefabDepth, objectDepth);
        } else {
            object = std::make_unique<GameObject>("GameObject");
            // Set before the entries are applied, because a reference deferred while reading them
            // records the current root.
            if (isPrefabTop) prefabRoot_ = object.get();
            ApplyObjectEntries(*object, json, where, /*isPrefabInstance=*/false, prefabDepth, objectDepth);
        }
        prefabRoot_ = outerRoot;
        // ApplyObjectEntries returns nothing and reports only through the status, so a partly
        // filled object is dropped here.
        if (!status_) return nullptr;
        return object;
    }

    // Runs the deferred work in the order it was recorded. Call it once the objects are where
    // FindObject can reach them; BuildInto does so after the last root is adopted.
    Status ResolveAll() {
        if (!status_) return status_;
        for (auto& pending : deferred_) {
            // Each reference is resolved against the root that was current when it was deferred,
            // so two instances of one prefab both using "./Door" each find their own door.
            prefabRoot_ = pending.prefabRoot;
            if (Status s = pending.resolve(*this); !s)
                return Status::Failure(Message(pending.where, s.Reason()));
        }
        deferred_.clear();
        return status_;
    }

    /// The first failure met while building, or success.
    const Status& status() const { return status_; }

    // LoadContext
    void Defer(std::function<Status(LoadContext&)> resolve) override {
        // Saves the entry path and prefab root along with the work, as both will have moved on by
        // the time it runs. Callers of field readers must therefore set currentPath_ first.
        deferred_.push_back({currentPath_, prefabRoot_, std::move(resolve)});
    }

    // Handles three kinds of path. "." is the prefab root itself, or null outside a prefab;
    // "./Arm/Hand" drops its first two characters and looks for "Arm/Hand" below that root;
    // anything else is searched in the lookup scenes in order, and the first hit wins.
    GameObject* FindObject(const std::string& path) override {
        if (path == ".") return prefabRoot_;
        if (path.rfind("./", 0) == 0) {
            if (!prefabRoot_) return nullptr;
            Transform* found = prefabRoot_->transform().Find(path.substr(2));
            return found ? &found->gameObject() : nullptr;
        }
        for (Scene* scene : lookup_) {
            if (GameObject* found = scene->Find(path)) return found;
        }
        return nullptr;
    }

    std::shared_ptr<void> LoadAsset(std::type_index kind, const std::string& path,
                                    std::string& error) override {
        return assets_.Load(kind, path, error);
    }

private:
    // One postponed reference with the context it needs later. The root is a plain pointer, so the
    // object tree must stay alive until ResolveAll has run.
    struct Deferred {
        std::string where;
        GameObject* prefabRoot;
        std::function<Status(LoadContext&)> resolve;
    };

    std::string Message(const std::string& where, const std::string& problem) const {
        // A list field's problem starts with the element index: "onClick" + "[1].target: ...".
        return file_ + ": " + where + (problem.starts_with('[') ? "" : ": ") + problem;
    }

    // Records the problem only if none came before, so the message names the first bad entry and
    // not a consequence of it. The nullptr result lets a function returning a unique_ptr fail in
    // one statement; void functions cast it away.
    std::nullptr_t Fail(const std::string& where, const std::string& problem) {
        if (status_.IsOk()) status_ = Status::Failure(Message(where, problem));
        return nullptr;
    }
    /// A problem that already names its entry ("objects[0].colour: unknown field").
    std::nullptr_t FailWith(const std::string& problem) {
        if (status_.IsOk()) status_ = Status::Failure(file_ + ": " + problem);
        return nullptr;
    }

    void ApplyObjectEntries(GameObject& object, const nlohmann::json& json, const std::string& where,
                            bool isPrefabInstance, int prefabDepth, int objectDepth);
    void ApplyTransform(GameObject& object, const nlohmann::json& json, const std::string& where);
    void AddComponents(GameObject& object, const nlohmann::json& list, const std::string& where);
    void SetFields(Component& component, const ComponentType& type, const nlohmann::json& json,
                   const std::string& where);
    void AddChildren(GameObject& object, const nlohmann::json& list, const std::string& where,
                     int prefabDepth, int objectDepth);
    void ApplyOverrides(GameObject& object, const nlohmann::json& overrides, const std::string& where);

    std::string file_;
    Assets& assets_;
    std::vector<Scene*> lookup_;
    std::vector<Deferred> deferred_;
    Status status_ = Status::Ok();
    std::string currentPath_;
    GameObject* prefabRoot_ = nullptr;
    int objectCount_ = 0;
};

// Applies the entries present in `json` and leaves the rest of the object as it is. For a prefab
// instance this is the second pass over the same object: a "name" replaces the prefab's name,
// while components and children are added to those the prefab brought. Overrides come last because
// their paths can name children that must exist by then.
void DocumentBuilder::ApplyObjectEntries(GameObject& object, const nlohmann::json& json,
                                         const std::string& where, bool isPrefabInstance, int prefabDepth,
                                         int objectDepth) {
    const Entry entry(json, where);
    if (Status s = entry.Begin(
            {"name", "tag", "layer", "active", "transform", "components", "children", "prefab", "overrides"},
            "unknown field");
        !s) {
        // The Entry was created with `where`, so its reason already holds the entry path and Fail
        // would repeat it.
        return void(FailWith(s.Reason()));
    }
    // A plain object has no prefab part to adjust; its fields belong in its own "components".
    if (json.contains("overrides") && !isPrefabInstance)
        return void(Fail(where + ".overrides", "only prefab instances have overrides"));
    if (json.contains("name")) {
        if (!json["name"].is_string()) return void(Fail(where + ".name", "expected a string"));
        object.name = json["name"].get<std::string>();
    }
    if (json.contains("tag")) {
        if (!json["tag"].is_string()) return void(Fail(where + ".tag", "expected a string"));
        object.tag = json["tag"].get<std::string>();
    }
    if (json.contains("layer")) {
        const auto& layer = json["layer"];
        // The type test comes first, since get<int>() throws on a string or an object. Both ends
        // count: 0 and 31 pass, 32 and -1 fail.
        if (!layer.is_number_integer() || layer.get<int>() < 0 || layer.get<int>() > 31) {
            return void(Fail(where + ".layer", "expected an integer from 0 to 31"));
        }
        object.layer = layer.get<int>();
    }
    if (json.contains("active")) {
        if (!json["active"].is_boolean()) return void(Fail(where + ".active", "expected true or false"));
        object.SetActive(json["active"].get<bool>());  // not live yet: no hooks run
    }
    if (json.contains("transform")) ApplyTransform(object, json["transform"], where + ".transform");
    // The helpers return void, so the shared status is the only sign that one of them failed.
    if (!status_) return;
    if (json.contains("components")) AddComponents(object, json["components"], where + ".components");
    if (!status_) return;
    if (json.contains("children"))
        AddChildren(object, json["children"], where + ".children", prefabDepth, objectDepth);
    if (!status_) return;
    if (json.contains("overrides")) ApplyOverrides(object, json["overrides"], where + ".overrides");
}

// Sets only the parts that are given, so an instance with just "position" keeps the prefab's
// rotation and scale. All three are read as a vec3, with rotation taken as Euler angles.
void DocumentBuilder::ApplyTransform(GameObject& object, const nlohmann::json& json,
                                     const std::string& where) {
    if (!json.is_object()) return void(Fail(where, "expected an object with position, rotation, scale"));
    Transform& t = object.transform();
    for (const auto& [key, value] : json.items()) {
        glm::vec3 v;
        // Set before the read because the codec receives this builder as its context and may need
        // the path, for example "objects[0].transform.scale".
        currentPath_ = where + "." + KeyForPath(key);
        if (key != "position" && key != "rotation" && key != "scale")
            return void(Fail(currentPath_, "unknown field"));
        if (Status s = FieldCodec<glm::vec3>::Read(value, v, *this); !s)
            return void(Fail(currentPath_, s.Reason()));
        if (key == "position") t.SetLocalPosition(v);
        if (key == "rotation") t.SetLocalEulerAngles(v);
        if (key == "scale") t.SetLocalScale(v);
    }
}

void DocumentBuilder::AddComponents(GameObject& object, const nlohmann::json& list,
                                    const std::string& where) {
    if (!list.is_array()) return void(Fail(where, "expected an array of components"));
    // The status is part of the condition because SetFields reports a bad field only there;
    // without it the next component would still be created.
    for (std::size_t i = 0; i < list.size() && status_.IsOk(); ++i) {
        const std::string entry = where + "[" + std::to_string(i) + "]";
        const auto& json = list[i];
        if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
            return void(Fail(entry, "expected an object with a \"type\""));
        }
        const std::string typeName = json["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Get().FindByName(typeName);
        if (!type) return void(Fail(entry + ".type", "unknown component type " + Quote(typeName)));
        // A type can be registered with a name and fields but without a create function; calling
        // an empty one would throw.
        if (!type->create)
            return void(Fail(entry + ".type",
                             "component type " + Quote(typeName) + " cannot be created from a document"));
        // Attached before its fields are read, so the object owns the component even when a field
        // turns out to be bad.
        Component* component = object.AttachComponent(type->create());
        SetFields(*component, *type, json, entry);
    }
}

// Shared by new components and overrides, so both accept the same fields and give the same
// messages. Fields that are not listed keep their present value.
void DocumentBuilder::SetFields(Component& component, const ComponentType& type, const nlohmann::json& json,
                                const std::string& where) {
    for (const auto& [key, value] : json.items()) {
        // AddComponents has already used this key to choose the component type; it is not a field.
        if (key == "type") continue;
        // A field reader may call Defer, which copies this path for the message of a later
        // failure.
        currentPath_ = where + "." + KeyForPath(key);
        // Handled apart from the type's fields, so each component type accepts it without
        // registering it.
        if (key == "enabled") {
            if (!value.is_boolean()) return void(Fail(currentPath_, "expected true or false"));
            component.SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) return void(Fail(currentPath_, "unknown field of " + type.name));
        if (Status s = field->read(component, value, *this); !s) return void(Fail(currentPath_, s.Reason()));
    }
}

void DocumentBuilder::AddChildren(GameObject& object, const nlohmann::json& list, const std::string& where,
                                  int prefabDepth, int objectDepth) {
    if (!list.is_array()) return void(Fail(where, "expected an array of objects"));
    for (std::size_t i = 0; i < list.size() && status_.IsOk(); ++i) {
        const std::string entry = where + "[" + std::to_string(i) + "]";
        // A child is one object level deeper but at the same prefab depth, and it is not a prefab
        // top, so "./" paths in it still start from the enclosing prefab's root.
        auto child = BuildObject(list[i], entry, prefabDepth, false, objectDepth + 1);
        // BuildObject has already recorded the reason, so leaving quietly is enough.
        if (!child) return;
        object.AddChild(std::move(child));
    }
}

void DocumentBuilder::ApplyOverrides(GameObject& object, const nlohmann::json& overrides,
                                     const std::string& where) {
    // "overrides": {"Child/Path": {"ComponentType": {"field": value}}}, "." for the root.
    if (!overrides.is_object()) return void(Fail(where, "expected an object"));
    for (const auto& [path, byType] : overrides.items()) {
        const std::string entry = where + "." + KeyForPath(path);
        GameObject* target = &object;
        if (path != ".") {
            // The path is relative to the instance's object, and also reaches children that the
            // instance's own "children" entry has just added.
            Transform* found = object.transform().Find(path);
            if (!found) return void(Fail(entry, "no object " + Quote(path) + " in the prefab"));
            target = &found->gameObject();
        }
        if (!byType.is_object()) return void(Fail(entry, "expected an object of component types"));
        for (const auto& [typeName, fields] : byType.items()) {
            const ComponentType* type = ComponentRegistry::Get().FindByName(typeName);
            const std::string typeEntry = entry + "." + KeyForPath(typeName);
            if (!type) return void(Fail(typeEntry, "unknown component type " + Quote(typeName)));
            Component* component = nullptr;
            // Compares exact dynamic types, so a component of a derived class does not match its
            // base's name. The loop runs to the end, so with several of one type the last is the
            // one changed.
            for (const auto& c : target->components()) {
                const Component& candidate = *c;
                if (std::type_index(typeid(candidate)) == type->type) component = c.get();
            }
            if (!component) return void(Fail(typeEntry, "object has no " + typeName));
            if (!fields.is_object()) return void(Fail(typeEntry, "expected an object of fields"));
            SetFields(*component, *type, fields, typeEntry);
            if (!status_) return;
        }
    }
}

// Builds the "objects" array into `scene` and then resolves references. On failure the roots
// adopted so far stay in the scene, so the caller must discard it.
Status BuildInto(DocumentBuilder& builder, const nlohmann::json& document, Scene& scene) {
    if (!document.is_object()) return Status::Failure("expected a JSON object");
    // With one allowed key, a misspelt "object" is reported by name and not just as a missing
    // array.
    for (const auto& [key, value] : document.items()) {
        if (key != "objects") return Status::Failure("unknown top-level field " + Quote(key));
    }
    const auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array())
        return Status::Failure("expected an \"objects\" array");
    for (std::size_t i = 0; i < objects->size(); ++i) {
        auto root = builder.BuildObject((*objects)[i], "objects[" + std::to_string(i) + "]", 0, false, 0);
        if (!root) return builder.status();
        // Adopted before references are resolved, because FindObject searches the scene and not
        // the builder.
        scene.AdoptRoot(std::move(root));
    }
    // Comes after the whole loop so that objects[0] can refer to something in objects[5].
    return builder.ResolveAll();
}

}  // namespace

Status BuildSceneFromJson(const nlohmann::json& document, const std::string& path, Scene& scene,
                          Assets& assets) {
    // The scene being built is the only one searched, so a document cannot refer to objects of
    // other scenes.
    DocumentBuilder builder(path, assets, {&scene});
    if (Status s = BuildInto(builder, document, scene); !s) {
        // The builder's messages already start with the path, while the structural ones from
        // BuildInto do not; the test keeps the path from appearing twice.
        return s.Reason().rfind(path + ":", 0) == 0 ? s : Status::Failure(path + ": " + s.Reason());
    }
    return Status::Ok();
}

namespace {

struct ExpanderEntry {
    std::string key;
    DocumentExpander expand;
};

// A static inside a function is created on first use, so registration from another file's static
// initializer works in whatever order they run. The list has no lock, and scene loads read it on
// worker threads, so registration must be over before loading starts.
std::vector<ExpanderEntry>& Expanders() {
    static std::vector<ExpanderEntry> expanders;
    return expanders;
}

}  // namespace

void RegisterDocumentExpander(std::string key, DocumentExpander expand) {
    Expanders().push_back({std::move(key), std::move(expand)});
}

// When a document holds the keys of several expanders, the one registered first gets it. The
// result is not expanded again, so an expander has to deliver a document that is ready to build.
Status ExpandDocument(const nlohmann::json& document, const std::string& path, Assets& assets,
                      nlohmann::json& out) {
    if (document.is_object()) {
        for (const ExpanderEntry& entry : Expanders()) {
            if (document.contains(entry.key)) return entry.expand(document, path, assets, out);
        }
    }
    // Documents that are not objects also pass through here, leaving BuildInto to reject them.
    out = document;
    return Status::Ok();
}

Status BuildSceneFromDocument(const std::string& path, Scene& scene, Assets& assets) {
    nlohmann::json document;
    if (Status s = ReadCheckedJson(assets.FullPath(path), document); !s)
        return Status::Failure(path + ": " + s.Reason());
    nlohmann::json expanded;
    if (Status s = ExpandDocument(document, path, assets, expanded); !s)
        return Status::Failure(path + ": " + s.Reason());
    return BuildSceneFromJson(expanded, path, scene, assets);
}

std::unique_ptr<GameObject> BuildPrefab(const Prefab& prefab, Assets& assets,
                                        const std::vector<Scene*>& lookup, std::string& error) {
    DocumentBuilder builder(prefab.path, assets, lookup);
    // Starts at prefab depth 1 because this prefab is itself the first level. It is marked as a
    // prefab top so that "./" paths inside it work.
    auto root = builder.BuildObject(prefab.object, "object", 1, true, 0);
    // A null root means the build failed and the reason is in the builder's status; otherwise the
    // references are still to be resolved. If that fails, the finished tree is destroyed on
    // return.
    if (Status s = root ? builder.ResolveAll() : builder.status(); !s) {
        error = s.Reason();
        return nullptr;
    }
    return root;
}

}  // namespace luvora
