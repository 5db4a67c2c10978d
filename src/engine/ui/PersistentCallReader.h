// Reading a UI event's persistent calls from a scene document, with strict checking.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/PersistentCall.h"

#include <functional>
#include <string>
#include <vector>

namespace luvora {

/// Reads an array of call descriptions. Component types, operations and argument kinds are
/// checked at once; target objects (and object arguments) once every object of the document
/// exists, and then `assign` receives the calls. `passes` is the kind of value the control
/// hands to "dynamic" calls. Errors name the entry: "[1].operation: ...".
Status ReadPersistentCalls(const nlohmann::json& value, ArgumentKind passes,
                           std::function<void(std::vector<PersistentCall>)> assign, LoadContext& context);

}  // namespace luvora
