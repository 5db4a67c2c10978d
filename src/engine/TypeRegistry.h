// The registry of component types: names, designer fields and named operations.
#pragma once

#include "engine/FieldCodec.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace luvora {

class Component;
class GameObject;

/// The argument an operation is called with: none, a fixed value from a scene document, or
/// the value of the control that raised the event (a slider's float, a switch's bool...).
using OperationArgument = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

/// What an operation takes.
enum class ArgumentKind { None, Bool, Int, Float, String, Object };

const char* ArgumentKindName(ArgumentKind kind);

/// A public operation of a component type, callable by name (delayed calls, UI bindings).
struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const OperationArgument&)> call;

    void Call(Component& target, const OperationArgument& value) const { call(target, value); }
};

/// A designer field: how a scene document's value is written into a component.
struct FieldInfo {
    std::string name;
    std::function<Status(Component&, const nlohmann::json&, LoadContext&)> read;
};

/// Everything the engine knows about one component type.
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

template <typename T>
class ComponentTypeBuilder;

/// Process-wide registry filled by LUVORA_COMPONENT blocks before main runs.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    template <typename T>
    static bool Register(const char* name, void (*describe)(ComponentTypeBuilder<T>&));

    const ComponentType* FindByName(std::string_view name) const;
    const ComponentType* FindByType(std::type_index type) const;
    /// The type of a live component (its most derived registered type), or nullptr.
    const ComponentType* Of(const Component& component) const;

private:
    void Add(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

namespace detail {
template <typename Arg>
constexpr ArgumentKind KindOf() {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, bool>)
        return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<A, int>)
        return ArgumentKind::Int;
    else if constexpr (std::is_same_v<A, float>)
        return ArgumentKind::Float;
    else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
        return ArgumentKind::String;
    else if constexpr (std::is_same_v<A, GameObject*>)
        return ArgumentKind::Object;
    else
        static_assert(sizeof(A) == 0, "operations take none, bool, int, float, string or GameObject*");
}

template <typename Arg>
std::remove_cvref_t<Arg> ArgumentAs(const OperationArgument& value) {
    using A = std::remove_cvref_t<Arg>;
    if constexpr (std::is_same_v<A, std::string_view>) {
        const auto* text = std::get_if<std::string>(&value);
        return text ? std::string_view(*text) : std::string_view();
    } else {
        const auto* typed = std::get_if<A>(&value);
        return typed ? *typed : A{};
    }
}
}  // namespace detail

/// Describes a component type T inside a LUVORA_COMPONENT block.
template <typename T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    /// A designer field settable from scene documents. Member pointers of base classes work.
    template <typename Owner, typename V>
    ComponentTypeBuilder& Field(const char* name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.fields.push_back(
            {name, [member](Component& c, const nlohmann::json& value, LoadContext& context) -> Status {
                 return FieldCodec<V>::Read(value, static_cast<T&>(c).*member, context);
             }});
        return *this;
    }

    /// A named operation without argument or with one argument of a supported kind.
    template <typename Owner, typename R>
    ComponentTypeBuilder& Operation(const char* name, R (Owner::*method)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.operations.push_back(
            {name, ArgumentKind::None,
             [method](Component& c, const OperationArgument&) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    template <typename Owner, typename R, typename Arg>
    ComponentTypeBuilder& Operation(const char* name, R (Owner::*method)(Arg)) {
        static_assert(std::is_base_of_v<Owner, T>);
        type_.operations.push_back(
            {name, detail::KindOf<Arg>(), [method](Component& c, const OperationArgument& value) {
                 (static_cast<T&>(c).*method)(detail::ArgumentAs<Arg>(value));
             }});
        return *this;
    }

private:
    ComponentType& type_;
};

template <typename T>
bool ComponentRegistry::Register(const char* name, void (*describe)(ComponentTypeBuilder<T>&)) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T>) {
        type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    ComponentTypeBuilder<T> builder(*type);
    if (describe) describe(builder);
    Get().Add(std::move(type));
    return true;
}

}  // namespace luvora

#define LUVORA_DETAIL_CONCAT2(a, b) a##b
#define LUVORA_DETAIL_CONCAT(a, b) LUVORA_DETAIL_CONCAT2(a, b)

/// Registers a component type under its C++ name and describes its fields and operations:
///
///     LUVORA_COMPONENT(GameManager) {
///         type.Field("LevelCompleted", &GameManager::LevelCompleted);
///         type.Operation("ShowLoadingPanel", &GameManager::ShowLoadingPanel);
///     }
#define LUVORA_COMPONENT(Type)                                                                            \
    static void LUVORA_DETAIL_CONCAT(LuvoraDescribe_, Type)(::luvora::ComponentTypeBuilder<Type> & type); \
    [[maybe_unused]] static const bool LUVORA_DETAIL_CONCAT(kLuvoraRegistered_, Type) =                   \
        ::luvora::ComponentRegistry::Register<Type>(#Type, &LUVORA_DETAIL_CONCAT(LuvoraDescribe_, Type)); \
    static void LUVORA_DETAIL_CONCAT(LuvoraDescribe_,                                                     \
                                     Type)([[maybe_unused]] ::luvora::ComponentTypeBuilder<Type> & type)
