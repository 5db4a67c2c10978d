// The checked reader of outside JSON: walks one object, names the entry at fault in every
// refusal and refuses keys it was not asked about.
#pragma once

#include "common/Status.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace luvora {

/// One JSON object of a document, with where it is ("rings[1]") for messages. Every reader
/// returns a Status whose reason is "<entry>: <what is wrong>". Outside keys in messages are
/// quoted when they are not plain, numbers must be finite and fit a float, lists are bounded.
/// Formats with messages of their own (a script line, the profile's JSON) use the lookups
/// (Find, FirstUnknownKey, FiniteNumber, Floats) and word their refusals themselves.
/// `Json` is nlohmann::json or nlohmann::ordered_json (a document read in its own order).
template <typename Json>
class BasicEntry {
public:
    /// `where` is the entry path; `rootName` names the top entry (where "" ) in messages.
    BasicEntry(const Json& value, std::string where, std::string rootName = "document")
        : value_(value), where_(std::move(where)), rootName_(std::move(rootName)) {}

    /// Checks that this is an object holding no keys but `allowed`; `unknown` says what a
    /// stray key is ("unknown key").
    Status Begin(std::initializer_list<const char*> allowed, const char* unknown = "unknown key") const {
        return BeginWith(allowed, unknown);
    }
    /// Begin with the allowed keys in any list of names (a record's members, a table).
    template <typename Keys>
    Status BeginWith(const Keys& allowed, const char* unknown) const {
        if (!IsObject()) return Status::Failure(At("expected an object"));
        if (std::optional<std::string> key = FirstUnknownKey(allowed))
            return Status::Failure(UnknownKey(*key, unknown));
        return Status::Ok();
    }
    bool IsObject() const { return value_.is_object(); }
    /// The first key that is none of `allowed` (an object only), in the object's order: sorted for
    /// nlohmann::json, as written for nlohmann::ordered_json.
    template <typename Keys>
    std::optional<std::string> FirstUnknownKey(const Keys& allowed) const {
        if (!IsObject()) return std::nullopt;
        for (const auto& item : value_.items()) {
            bool known = false;
            for (const auto& name : allowed) known = known || item.key() == name;
            if (!known) return item.key();
        }
        return std::nullopt;
    }
    std::optional<std::string> FirstUnknownKey(std::initializer_list<const char*> allowed) const {
        return FirstUnknownKey<std::initializer_list<const char*>>(allowed);
    }
    bool Has(const char* key) const { return IsObject() && value_.contains(key); }
    /// The value of `key`, or none when this is not an object or has no such key.
    const Json* Find(const char* key) const {
        if (!IsObject()) return nullptr;
        const auto found = value_.find(key);
        return found == value_.end() ? nullptr : &*found;
    }
    const Json* Find(std::string_view key) const { return Find(std::string(key).c_str()); }
    const Json& operator[](const char* key) const { return value_[key]; }
    const Json& value() const { return value_; }
    /// The path of `key` inside this entry.
    std::string Path(const std::string& key) const;
    /// `message` about this entry itself.
    std::string At(const std::string& message) const;

    /// The finite number at `key`, or none (absent, not a number, NaN or infinite).
    std::optional<double> FiniteNumber(const char* key) const;
    /// Fills `out` from the array at `key` when it holds exactly that many numbers that fit a
    /// float; false otherwise (absent, not an array, another length, a number out of range).
    bool Floats(const char* key, std::span<float> out) const;

    /// A number from `min` to `max`; absent keeps `out` unless `required`.
    Status Number(const char* key, float& out, bool required, float min, float max) const;
    /// A whole number from `min` to `max`; absent keeps `out` unless `required`.
    Status Integer(const char* key, int& out, bool required, int min, int max) const;
    /// A string; absent keeps `out` unless `required`.
    Status Text(const char* key, std::string& out, bool required) const;

    /// Calls `each(item, where)`, which returns a Status, for every element of the array `key`
    /// (absent = none), which holds at most `maxCount` elements; stops at the first failure.
    template <typename F>
    Status Items(const char* key, std::size_t maxCount, F each) const {
        if (!Has(key)) return Status::Ok();
        const Json& array = value_[key];
        if (!array.is_array()) return Status::Failure(Path(key) + ": expected an array");
        if (array.size() > maxCount)
            return Status::Failure(Path(key) + ": at most " + std::to_string(maxCount));
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (Status s = each(array[i], Path(key) + "[" + std::to_string(i) + "]"); !s) return s;
        }
        return Status::Ok();
    }

    /// The refusal of the stray key `key`.
    std::string UnknownKey(const std::string& key, const char* unknown) const;

    /// A number as messages show it: no trailing zeros ("2.25", "60").
    static std::string Format(float f);

private:
    const Json& value_;
    std::string where_;
    std::string rootName_;
};

/// The reader of documents read into nlohmann::json (scenes, prefabs, levels, records, scripts).
using Entry = BasicEntry<nlohmann::json>;
/// The reader of documents whose key order is kept (the profile's JSON).
using OrderedEntry = BasicEntry<nlohmann::ordered_json>;

extern template class BasicEntry<nlohmann::json>;
extern template class BasicEntry<nlohmann::ordered_json>;

}  // namespace luvora
