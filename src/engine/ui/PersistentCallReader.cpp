// Reading a UI event's persistent calls from a scene document, with strict checking.
#include "engine/ui/PersistentCallReader.h"
#include "engine/CheckedJson.h"

#include <limits>
#include <memory>

namespace luvora {

namespace {

/// A call read from the document whose objects are not resolved yet.
struct PendingCall {
    // Kept as text because the object may not exist yet while the document is still being read;
    // the resolver looks it up later.
    std::string targetPath;
    // ReadCall sets this before it can succeed, so the resolver may dereference it without a
    // check.
    const ComponentType* type = nullptr;
    PersistentCall call;
    // Holds a path only for an object argument that is not null. A null argument is complete once
    // read, and the resolver leaves it alone.
    std::optional<std::string> objectArgumentPath;  // an object argument, found with the target
};

// Indexes count from zero, so a fault in the second call is reported under "[1]".
std::string ElementPath(std::size_t index) {
    return "[" + std::to_string(index) + "]";
}

std::string OperationName(const ComponentType& type, const OperationInfo& operation) {
    return type.name + "." + operation.name;
}

/// Reads the fixed argument `value` for an operation taking `kind`; a failure says what it takes.
Status ReadArgument(const nlohmann::json& value, ArgumentKind kind, PendingCall& pending) {
    // The reason leaves out the entry and the operation, because ReadCall puts both in front of
    // it.
    const std::string wanted = std::string("takes ") + ArgumentKindName(kind);
    switch (kind) {
        case ArgumentKind::None:
            // Even an explicit null counts as a given value here, so an operation without an
            // argument must leave "value" out altogether.
            return Status::Failure("takes no argument");
        case ArgumentKind::Bool:
            if (!value.is_boolean()) return Status::Failure(wanted);
            pending.call.argument = value.get<bool>();
            return Status::Ok();
        case ArgumentKind::Int:
            // The range is checked in 64 bits before narrowing: 3000000000 is refused rather than
            // wrapped to a negative int. The type test must come first, since get throws on a
            // string. A number written as 2.0 is stored as floating point and refused too.
            if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
                return Status::Failure(wanted);
            }
            pending.call.argument = value.get<int>();
            return Status::Ok();
        case ArgumentKind::Float:
            if (!FiniteFloat(value)) return Status::Failure(wanted);
            pending.call.argument = *FiniteFloat(value);
            return Status::Ok();
        case ArgumentKind::String:
            if (!value.is_string()) return Status::Failure(wanted);
            pending.call.argument = value.get<std::string>();
            return Status::Ok();
        case ArgumentKind::Object:
            if (value.is_null()) {
                // The cast gives the null its pointer type, so it is stored as an object argument.
                pending.call.argument = static_cast<GameObject*>(nullptr);
                return Status::Ok();
            }
            if (!value.is_string()) return Status::Failure(wanted + " (an object path)");
            // Only the path is kept for now; call.argument is filled by the resolver, once the
            // objects can be found.
            pending.objectArgumentPath = value.get<std::string>();
            return Status::Ok();
    }
    // Reached only when `kind` is none of the listed values, as every case above returns.
    return Status::Failure(wanted);
}

// Checks one entry and fills `pending` as it goes, stopping at the first fault. A failed entry can
// therefore be half filled, which is harmless because the caller then drops the whole list.
Status ReadCall(const nlohmann::json& json, ArgumentKind passes, const std::string& entry,
                PendingCall& pending) {
    if (!json.is_object())
        return Status::Failure(entry + ": expected an object with target, component and operation");
    // Runs before the required fields are checked, so a misspelt "operation" is reported as an
    // unknown field under its written name instead of as a missing one.
    for (const auto& [key, ignored] : json.items()) {
        if (key != "target" && key != "component" && key != "operation" && key != "value" &&
            key != "dynamic") {
            return Status::Failure(entry + "." + key + ": unknown field");
        }
    }
    // The contains test guards the lookup: operator[] on a const JSON object must not be given a
    // key that is absent.
    for (const char* key : {"target", "component", "operation"}) {
        if (!json.contains(key) || !json[key].is_string()) {
            return Status::Failure(
                entry + "." + key +
                (std::string(key) == "target" ? ": expected an object path" : ": expected a name"));
        }
    }
    pending.targetPath = json["target"].get<std::string>();
    const std::string typeName = json["component"].get<std::string>();
    pending.type = ComponentRegistry::Get().FindByName(typeName);
    if (!pending.type)
        return Status::Failure(entry + ".component: unknown component type " + Quote(typeName));
    const std::string operationName = json["operation"].get<std::string>();
    const OperationInfo* operation = pending.type->FindOperation(operationName);
    if (!operation)
        return Status::Failure(entry + ".operation: " + typeName + " has no operation " +
                               Quote(operationName));
    pending.call.operation = operation;
    const std::string name = OperationName(*pending.type, *operation);

    bool dynamic = false;
    if (json.contains("dynamic")) {
        if (!json["dynamic"].is_boolean()) return Status::Failure(entry + ".dynamic: expected true or false");
        dynamic = json["dynamic"].get<bool>();
    }
    // Writing "dynamic": false is the same as leaving it out, so it may stand beside a "value".
    if (dynamic) {
        if (json.contains("value"))
            return Status::Failure(entry + ": give either \"value\" or \"dynamic\", not both");
        if (passes == ArgumentKind::None)
            return Status::Failure(entry + ".dynamic: this control passes no value");
        // The kinds must be equal, with no conversion: a control passing a Float cannot drive an
        // operation that takes an Int.
        if (operation->argument != passes) {
            return Status::Failure(entry + ".dynamic: the control passes " + ArgumentKindName(passes) +
                                   " but " + name + " takes " + ArgumentKindName(operation->argument));
        }
        pending.call.dynamic = true;
        return Status::Ok();
    }
    if (json.contains("value")) {
        if (Status s = ReadArgument(json["value"], operation->argument, pending); !s) {
            return Status::Failure(entry + ".value: " + name + " " + s.Reason());
        }
        return Status::Ok();
    }
    // With neither "value" nor "dynamic" given, only an operation that takes nothing can be
    // called.
    if (operation->argument != ArgumentKind::None) {
        return Status::Failure(entry + ": " + name + " takes " + ArgumentKindName(operation->argument) +
                               ": give \"value\" or \"dynamic\"");
    }
    return Status::Ok();
}

// Compares the exact dynamic type, so a component of a derived class does not match its base's
// name. When the object has several of the type, the first is taken.
Component* FindComponentOfType(const GameObject& object, const ComponentType& type) {
    for (const auto& component : object.components()) {
        if (std::type_index(typeid(*component)) == type.type) return component.get();
    }
    return nullptr;
}

}  // namespace

// Works in two phases. A badly described entry fails here, before anything is deferred, so
// `assign` is not called for that list. An empty array is valid and later assigns an empty list,
// which clears the event's calls if `assign` replaces them.
Status ReadPersistentCalls(const nlohmann::json& value, ArgumentKind passes,
                           std::function<void(std::vector<PersistentCall>)> assign, LoadContext& context) {
    if (!value.is_array()) return Status::Failure("expected an array of calls");
    // Shared because the resolver outlives this function and std::function needs a copyable
    // capture. It is sized up front so each entry can be filled in place.
    auto pending = std::make_shared<std::vector<PendingCall>>(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (Status s = ReadCall(value[i], passes, ElementPath(i), (*pending)[i]); !s) return s;
    }
    // One resolver for the whole list: when a prefab instance rebinds an event, the later
    // read resolves later and its list wins.
    context.Defer([pending, assign = std::move(assign)](LoadContext& c) -> Status {
        // Collected apart and handed over only after the last entry resolves, so one missing
        // object leaves the event without a partial list.
        std::vector<PersistentCall> calls;
        calls.reserve(pending->size());
        for (std::size_t i = 0; i < pending->size(); ++i) {
            PendingCall& entry = (*pending)[i];
            GameObject* object = c.FindObject(entry.targetPath);
            if (!object)
                return Status::Failure(ElementPath(i) + ".target: no object " + Quote(entry.targetPath));
            Component* target = FindComponentOfType(*object, *entry.type);
            if (!target)
                return Status::Failure(ElementPath(i) + ".component: object " + Quote(entry.targetPath) +
                                       " has no " + entry.type->name);
            entry.call.target = target;
            if (entry.objectArgumentPath) {
                GameObject* argument = c.FindObject(*entry.objectArgumentPath);
                if (!argument)
                    return Status::Failure(ElementPath(i) + ".value: no object " +
                                           Quote(*entry.objectArgumentPath));
                entry.call.argument = argument;
            }
            calls.push_back(entry.call);
        }
        assign(std::move(calls));
        return Status::Ok();
    });
    // Success here means only that the descriptions are well formed; a missing object or component
    // is reported later, by the resolver.
    return Status::Ok();
}

}  // namespace luvora
