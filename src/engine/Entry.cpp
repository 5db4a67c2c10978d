// The checked reader of outside JSON.
#include "engine/Entry.h"

#include "engine/CheckedJson.h"

#include <cstdint>

namespace luvora {

std::string Entry::UnknownKey(const std::string& key, const char* unknown) const {
    return Path(KeyForPath(key)) + ": " + unknown;
}

std::string Entry::Path(const std::string& key) const {
    return where_.empty() ? key : where_ + "." + key;
}

std::string Entry::At(const std::string& message) const {
    return (where_.empty() ? rootName_ : where_) + ": " + message;
}

Entry::Problem Entry::Number(const char* key, float& out, bool required, float min, float max) const {
    if (!Has(key)) return required ? Problem(Path(key) + ": missing") : std::nullopt;
    const nlohmann::json& v = value_[key];
    if (!v.is_number()) return Path(key) + ": expected a number";
    const std::optional<float> number = FiniteFloat(v);
    if (!number || *number < min || *number > max) {
        return Path(key) + ": must be between " + Format(min) + " and " + Format(max);
    }
    out = *number;
    return std::nullopt;
}

Entry::Problem Entry::Integer(const char* key, int& out, bool required, int min, int max) const {
    if (!Has(key)) return required ? Problem(Path(key) + ": missing") : std::nullopt;
    const nlohmann::json& v = value_[key];
    if (!v.is_number_integer()) return Path(key) + ": expected a whole number";
    const bool huge =
        v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max();
    const long long i = huge ? std::numeric_limits<long long>::max() : v.get<long long>();
    if (i < min || i > max)
        return Path(key) + ": must be between " + std::to_string(min) + " and " + std::to_string(max);
    out = static_cast<int>(i);
    return std::nullopt;
}

Entry::Problem Entry::Text(const char* key, std::string& out, bool required) const {
    if (!Has(key)) return required ? Problem(Path(key) + ": missing") : std::nullopt;
    if (!value_[key].is_string()) return Path(key) + ": expected a string";
    out = value_[key].get<std::string>();
    return std::nullopt;
}

std::string Entry::Format(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace luvora
