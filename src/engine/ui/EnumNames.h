// Designer-facing names of UI enums, so documents say "filled" rather than 1.
#pragma once

#include "common/Status.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

namespace luvora {

/// One enum value and the name documents use for it.
template <typename T>
struct EnumName {
    T value;
    const char* name;
};

/// Reads a name from `names` into `out`; the error lists the accepted names.
template <typename T>
Status ReadEnumName(const nlohmann::json& value, T& out, std::initializer_list<EnumName<T>> names) {
    if (value.is_string()) {
        for (const auto& entry : names) {
            if (value.get<std::string>() == entry.name) {
                out = entry.value;
                return Status::Ok();
            }
        }
    }
    std::string expected = "expected one of";
    const char* separator = " ";
    for (const auto& entry : names) {
        expected += separator + std::string("\"") + entry.name + "\"";
        separator = ", ";
    }
    return Status::Failure(expected);
}

}  // namespace luvora
