// The component type registry.
#include "engine/TypeRegistry.h"

#include "engine/Component.h"

namespace luvora {

// Holds the description of each registered component type and finds types by name or C++ type, and
// their fields and operations by name. Lookups are linear scans that return the first match, or
// nullptr when there is none.
const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "no argument";
        case ArgumentKind::Bool: return "a bool";
        case ArgumentKind::Int: return "an integer";
        case ArgumentKind::Float: return "a number";
        case ArgumentKind::String: return "a string";
        case ArgumentKind::Object: return "an object";
    }
    return "?";
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const auto& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
    for (const auto& operation : operations) {
        if (operation.name == operationName) return &operation;
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    // Created on the first call, so registrations that run during static initialization find it
    // ready, whatever order the source files initialize in.
    static ComponentRegistry registry;
    return registry;
}

// The list holds pointers, so its growth does not move a ComponentType that a lookup has already
// handed out.
void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) { types_.push_back(std::move(type)); }

const ComponentType* ComponentRegistry::FindByName(std::string_view name) const {
    for (const auto& type : types_) {
        if (type->name == name) return type.get();
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::FindByType(std::type_index type) const {
    for (const auto& entry : types_) {
        if (entry->type == type) return entry.get();
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::Of(const Component& component) const {
    // The match is exact: an unregistered subclass gives nullptr, not the entry of its base.
    return FindByType(std::type_index(typeid(component)));
}

}  // namespace luvora
