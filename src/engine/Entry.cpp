// The checked reader of outside JSON.
#include "engine/Entry.h"

#include "engine/CheckedJson.h"

#include <cmath>
#include <cstdint>

namespace luvora {

// Turns members of one JSON object into checked C++ values, and builds the path that each refusal
// carries. Number, Integer and Text settle absence through Has, then test type and range, and
// write `out` only on success, so a caller's default survives a refusal. FiniteNumber and Floats
// go through Find and report failure without a message.
template <typename Json>
std::string BasicEntry<Json>::UnknownKey(const std::string& key, const char* unknown) const {
    return Path(KeyForPath(key)) + ": " + unknown;
}

// With where_ "rings[1]" and key "x" this gives "rings[1].x"; at the top entry the key stands
// alone, without a leading dot.
template <typename Json>
std::string BasicEntry<Json>::Path(const std::string& key) const {
    return where_.empty() ? key : where_ + "." + key;
}

template <typename Json>
std::string BasicEntry<Json>::At(const std::string& message) const {
    return (where_.empty() ? rootName_ : where_) + ": " + message;
}

template <typename Json>
std::optional<double> BasicEntry<Json>::FiniteNumber(const char* key) const {
    const Json* v = Find(key);
    if (!v || !v->is_number()) return std::nullopt;
    const double number = v->template get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

template <typename Json>
bool BasicEntry<Json>::Floats(const char* key, std::span<float> out) const {
    const Json* v = Find(key);
    if (!v || !v->is_array() || v->size() != out.size()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Elements are stored as they pass, so a false result can leave the front of `out`
        // overwritten: [1, 2, "x"] has already written two.
        const std::optional<float> number = FiniteFloat((*v)[i]);
        if (!number) return false;
        out[i] = *number;
    }
    return true;
}

template <typename Json>
Status BasicEntry<Json>::Number(const char* key, float& out, bool required, float min, float max) const {
    if (!Has(key)) return required ? Status::Failure(Path(key) + ": missing") : Status::Ok();
    // The const operator[] requires the key to exist, so the Has check must come first.
    const Json& v = value_[key];
    if (!v.is_number()) return Status::Failure(Path(key) + ": expected a number");
    const std::optional<float> number = FiniteFloat(v);
    if (!number || *number < min || *number > max) {
        return Status::Failure(Path(key) + ": must be between " + Format(min) + " and " + Format(max));
    }
    out = *number;
    return Status::Ok();
}

template <typename Json>
Status BasicEntry<Json>::Integer(const char* key, int& out, bool required, int min, int max) const {
    if (!Has(key)) return required ? Status::Failure(Path(key) + ": missing") : Status::Ok();
    const Json& v = value_[key];
    // A value written as 3.0 is parsed as floating point and refused here.
    if (!v.is_number_integer()) return Status::Failure(Path(key) + ": expected a whole number");
    // Read as signed, 18446744073709551615 would become -1 and could pass the range; clamping it
    // to the largest long long makes the check below refuse it.
    const bool huge =
        v.is_number_unsigned() && v.template get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max();
    const long long i = huge ? std::numeric_limits<long long>::max() : v.template get<long long>();
    if (i < min || i > max)
        return Status::Failure(Path(key) + ": must be between " + std::to_string(min) + " and " +
                               std::to_string(max));
    out = static_cast<int>(i);
    return Status::Ok();
}

template <typename Json>
Status BasicEntry<Json>::Text(const char* key, std::string& out, bool required) const {
    if (!Has(key)) return required ? Status::Failure(Path(key) + ": missing") : Status::Ok();
    if (!value_[key].is_string()) return Status::Failure(Path(key) + ": expected a string");
    out = value_[key].template get<std::string>();
    return Status::Ok();
}

template <typename Json>
std::string BasicEntry<Json>::Format(float f) {
    // Six decimals come first: 2.25 is "2.250000", cut to "2.25". For 60 the point stops the
    // trimming at "60.", which keeps the zero of 60, and is then dropped itself.
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The template bodies are visible only here, so a further Json type needs its own instantiation to
// link.
template class BasicEntry<nlohmann::json>;
template class BasicEntry<nlohmann::ordered_json>;

}  // namespace luvora
