// The checked reader of outside JSON: walks one object, names the entry at fault in every
// refusal and refuses keys it was not asked about.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace luvora {

/// One JSON object of a document, with where it is ("rings[1]") for messages. Every reader
/// returns the problem as "<entry>: <what is wrong>", or nothing. Outside keys in messages are
/// quoted when they are not plain, numbers must be finite and fit a float, lists are bounded.
class Entry {
public:
    using Problem = std::optional<std::string>;

    /// `where` is the entry path; `rootName` names the top entry (where "" ) in messages.
    Entry(const nlohmann::json& value, std::string where, std::string rootName = "document")
        : value_(value), where_(std::move(where)), rootName_(std::move(rootName)) {}

    /// Checks that this is an object holding no keys but `allowed`; `unknown` says what a
    /// stray key is ("unknown key").
    Problem Begin(std::initializer_list<const char*> allowed, const char* unknown = "unknown key") const {
        return BeginWith(allowed, unknown);
    }
    /// Begin with the allowed keys in any list of names (a record's members, a table).
    template <typename Keys>
    Problem BeginWith(const Keys& allowed, const char* unknown) const {
        if (!value_.is_object()) return At("expected an object");
        for (const auto& [key, unused] : value_.items()) {
            bool known = false;
            for (const auto& name : allowed) known = known || key == name;
            if (!known) return UnknownKey(key, unknown);
        }
        return std::nullopt;
    }
    bool Has(const char* key) const { return value_.contains(key); }
    const nlohmann::json& operator[](const char* key) const { return value_[key]; }
    const nlohmann::json& value() const { return value_; }
    /// The path of `key` inside this entry.
    std::string Path(const std::string& key) const;
    /// `message` about this entry itself.
    std::string At(const std::string& message) const;

    /// A number from `min` to `max`; absent keeps `out` unless `required`.
    Problem Number(const char* key, float& out, bool required, float min, float max) const;
    /// A whole number from `min` to `max`; absent keeps `out` unless `required`.
    Problem Integer(const char* key, int& out, bool required, int min, int max) const;
    /// A string; absent keeps `out` unless `required`.
    Problem Text(const char* key, std::string& out, bool required) const;

    /// Calls `each(item, where)` for every element of the array `key` (absent = none), which
    /// holds at most `maxCount` elements.
    template <typename F>
    Problem Items(const char* key, std::size_t maxCount, F each) const {
        if (!Has(key)) return std::nullopt;
        const nlohmann::json& array = value_[key];
        if (!array.is_array()) return Path(key) + ": expected an array";
        if (array.size() > maxCount) return Path(key) + ": at most " + std::to_string(maxCount);
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (Problem p = each(array[i], Path(key) + "[" + std::to_string(i) + "]")) return p;
        }
        return std::nullopt;
    }

    /// The refusal of the stray key `key`.
    std::string UnknownKey(const std::string& key, const char* unknown) const;

    /// A number as messages show it: no trailing zeros ("2.25", "60").
    static std::string Format(float f);

private:
    const nlohmann::json& value_;
    std::string where_;
    std::string rootName_;
};

}  // namespace luvora
