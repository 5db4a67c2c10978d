// Reading designer values from scene documents into typed component fields.
#pragma once

#include "common/Status.h"
#include "engine/CheckedJson.h"
#include "engine/Entry.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace luvora {

class Component;

/// What a field reader can ask of the document being loaded. References are resolved after
/// every object of the document exists, so a field may name an object defined later.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Runs `resolve` once all objects exist; a failure is an error at the current path.
    virtual void Defer(std::function<Status(LoadContext&)> resolve) = 0;
    /// The object at a slash-separated path from the scene roots ("Canvas/TimeBar"), or, with
    /// a leading "./", from the root of the prefab being built ("." is that root itself).
    virtual GameObject* FindObject(const std::string& path) = 0;
    /// Loads (or finds in the cache) an asset of a registered kind; nullptr and `error` when
    /// it is missing or damaged.
    virtual std::shared_ptr<void> LoadAsset(std::type_index kind, const std::string& path,
                                            std::string& error) = 0;
};

/// A readable type name for messages.
std::string ComponentTypeName(const std::type_info& type);

/// Reads a JSON value into a T; a failure says what was expected. Specialised per type.
template <typename T, typename Enable = void>
struct FieldCodec;

namespace detail {
inline Status Expected(const char* what) {
    return Status::Failure(std::string("expected ") + what);
}

/// Whether the JSON integer `v` fits a T.
template <typename T>
bool FitsInteger(const nlohmann::json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    const std::int64_t i = v.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
        return i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               (sizeof(T) >= 8 || i <= static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    } else {
        return i >= 0 &&
               static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
}

template <int N>
Status ReadFloats(const nlohmann::json& value, float (&out)[N]) {
    if (!value.is_array() || value.size() != N)
        return Expected(N == 2   ? "an array of 2 numbers"
                        : N == 3 ? "an array of 3 numbers"
                                 : "an array of 4 numbers");
    for (int i = 0; i < N; ++i) {
        const std::optional<float> number = FiniteFloat(value[static_cast<std::size_t>(i)]);
        if (!number) return Expected("finite numbers in the array");
        out[i] = *number;
    }
    return Status::Ok();
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static Status Read(const nlohmann::json& v, bool& out, LoadContext&) {
        if (!v.is_boolean()) return detail::Expected("true or false");
        out = v.get<bool>();
        return Status::Ok();
    }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Status Read(const nlohmann::json& v, T& out, LoadContext&) {
        if (!v.is_number_integer()) return detail::Expected("an integer");
        if (!detail::FitsInteger<T>(v)) return detail::Expected("an integer in range");
        out = v.get<T>();
        return Status::Ok();
    }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Status Read(const nlohmann::json& v, T& out, LoadContext&) {
        if (!v.is_number()) return detail::Expected("a number");
        const std::optional<float> asFloat = FiniteFloat(v);
        const bool fits = std::is_same_v<T, float> ? asFloat.has_value() : std::isfinite(v.get<double>());
        if (!fits) return detail::Expected("a finite number");
        out = std::is_same_v<T, float> ? static_cast<T>(*asFloat) : static_cast<T>(v.get<double>());
        return Status::Ok();
    }
};

/// Enums are written as their integer value.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Status Read(const nlohmann::json& v, T& out, LoadContext&) {
        if (!v.is_number_integer() || !detail::FitsInteger<std::underlying_type_t<T>>(v))
            return detail::Expected("an integer");
        out = static_cast<T>(v.get<std::underlying_type_t<T>>());
        return Status::Ok();
    }
};

template <>
struct FieldCodec<std::string> {
    static Status Read(const nlohmann::json& v, std::string& out, LoadContext&) {
        if (!v.is_string()) return detail::Expected("a string");
        out = v.get<std::string>();
        return Status::Ok();
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static Status Read(const nlohmann::json& v, glm::vec2& out, LoadContext&) {
        float f[2];
        if (Status s = detail::ReadFloats(v, f); !s) return s;
        out = {f[0], f[1]};
        return Status::Ok();
    }
};

template <>
struct FieldCodec<glm::vec3> {
    static Status Read(const nlohmann::json& v, glm::vec3& out, LoadContext&) {
        float f[3];
        if (Status s = detail::ReadFloats(v, f); !s) return s;
        out = {f[0], f[1], f[2]};
        return Status::Ok();
    }
};

/// Colours and other 4-vectors; a colour may also be written with 3 numbers (alpha 1).
template <>
struct FieldCodec<glm::vec4> {
    static Status Read(const nlohmann::json& v, glm::vec4& out, LoadContext& c) {
        if (v.is_array() && v.size() == 3) {
            glm::vec3 rgb(0.0f);  // GCC 12 at -O2 cannot see that Read fills it
            if (Status s = FieldCodec<glm::vec3>::Read(v, rgb, c); !s) return s;
            out = glm::vec4(rgb, 1.0f);
            return Status::Ok();
        }
        float f[4];
        if (Status s = detail::ReadFloats(v, f); !s) return s;
        out = {f[0], f[1], f[2], f[3]};
        return Status::Ok();
    }
};

/// A reference to an object, written as its path.
template <>
struct FieldCodec<Ref<GameObject>> {
    static Status Read(const nlohmann::json& v, Ref<GameObject>& out, LoadContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return Status::Ok();
        }
        if (!v.is_string()) return detail::Expected("an object path");
        std::string path = v.get<std::string>();
        c.Defer([&out, path](LoadContext& context) -> Status {
            GameObject* object = context.FindObject(path);
            if (!object) return Status::Failure("no object " + Quote(path));
            out = object;
            return Status::Ok();
        });
        return Status::Ok();
    }
};

/// A reference to a component, written as the path of its object; the field's type picks the
/// component on it.
template <typename T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Status Read(const nlohmann::json& v, Ref<T>& out, LoadContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return Status::Ok();
        }
        if (!v.is_string()) return detail::Expected("an object path");
        std::string path = v.get<std::string>();
        c.Defer([&out, path](LoadContext& context) -> Status {
            GameObject* object = context.FindObject(path);
            if (!object) return Status::Failure("no object " + Quote(path));
            T* component = object->template GetComponent<T>();
            if (!component)
                return Status::Failure("object " + Quote(path) + " has no " + ComponentTypeName(typeid(T)));
            out = component;
            return Status::Ok();
        });
        return Status::Ok();
    }
};

/// An asset, written as its path from the project root ("assets/sounds/click.wav").
template <typename T>
struct FieldCodec<std::shared_ptr<T>> {
    static Status Read(const nlohmann::json& v, std::shared_ptr<T>& out, LoadContext& c) {
        if (v.is_null()) {
            out = nullptr;
            return Status::Ok();
        }
        if (!v.is_string()) return detail::Expected("an asset path");
        std::string error;
        auto asset = c.LoadAsset(std::type_index(typeid(T)), v.get<std::string>(), error);
        if (!asset) return Status::Failure(error);
        out = std::static_pointer_cast<T>(asset);
        return Status::Ok();
    }
};

/// A list of at most `maxCount` elements; an error names the element index. Lists whose every
/// element costs real work (walls, colliders) pass a bound, so a huge one is refused up front.
template <typename T>
Status ReadBoundedList(const nlohmann::json& v, std::vector<T>& out, LoadContext& c, std::size_t maxCount) {
    if (!v.is_array()) return detail::Expected("an array");
    if (v.size() > maxCount) return Status::Failure("at most " + std::to_string(maxCount) + " elements");
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (Status s = FieldCodec<T>::Read(v[i], out[i], c); !s) {
            return Status::Failure("[" + std::to_string(i) + "]: " + s.Reason());
        }
    }
    return Status::Ok();
}

/// Lists of any readable type; an error names the element index.
template <typename T>
struct FieldCodec<std::vector<T>> {
    static Status Read(const nlohmann::json& v, std::vector<T>& out, LoadContext& c) {
        if (!v.is_array()) return detail::Expected("an array");
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (Status s = FieldCodec<T>::Read(v[i], out[i], c); !s) {
                return Status::Failure("[" + std::to_string(i) + "]: " + s.Reason());
            }
        }
        return Status::Ok();
    }
};

/// One member of a record (a plain struct written as a JSON object in documents).
template <typename R>
struct RecordMember {
    const char* key;
    std::function<Status(const nlohmann::json&, R&, LoadContext&)> read;
};

/// The member `key` of a record, read with that member type's codec.
template <typename R, typename M>
RecordMember<R> Member(const char* key, M R::*member) {
    return {key, [member](const nlohmann::json& v, R& record, LoadContext& c) {
                return FieldCodec<M>::Read(v, record.*member, c);
            }};
}

/// Reads a record member by member; a key the record does not have is refused, so a typo in
/// a document is an error rather than a silently ignored value. Missing keys keep defaults.
template <typename R>
Status ReadRecord(const nlohmann::json& v, R& out, LoadContext& c,
                  const std::vector<RecordMember<R>>& members) {
    if (!v.is_object()) return detail::Expected("an object");
    std::vector<std::string_view> names;
    for (const RecordMember<R>& member : members) names.push_back(member.key);
    if (Status s = Entry(v, "").BeginWith(names, "not a member of this record"); !s) return s;
    for (const auto& [key, value] : v.items()) {
        for (const RecordMember<R>& member : members) {
            if (key != member.key) continue;
            if (Status s = member.read(value, out, c); !s)
                return Status::Failure(KeyForPath(key) + ": " + s.Reason());
        }
    }
    return Status::Ok();
}

}  // namespace luvora
