// Converts the profile to and from the JSON that the profile tool reads and prints.
#include "game/profile/ProfileJson.h"

#include "engine/CheckedJson.h"
#include "engine/Entry.h"
#include "game/profile/PlayerDataSchema.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

namespace {

using Json = nlohmann::ordered_json;

// The two list keys have no entry of their own in the member table. ToJson, KnownKeys and FromJson
// each name them separately, so a further extra key has to be added in all three places.
constexpr std::string_view kListCapacityKey = "listCapacity";
constexpr std::string_view kListVersionKey = "listVersion";
constexpr std::string_view kCommentKey = "comment";

// Gives exactly ten characters, zero-padded, which is the length ReadSingle insists on. For
// example 1.0f becomes "0x3F800000". Working from the bits keeps the sign and payload of a NaN,
// which decimal text would lose.
std::string BitsText(float value) {
    return fmt::format("0x{:08X}", std::bit_cast<std::uint32_t>(value));
}

/// The JSON library's parse error, which ends with the outside text it last read ("...; last
/// read: 'TEXT'"): that text is quoted and cut like any other.
std::string CutLibraryMessage(std::string_view message) {
    constexpr std::string_view kLastRead = "last read: '";
    const std::size_t at = message.find(kLastRead);
    if (at == std::string_view::npos) return OneLine(message);
    std::string_view read = message.substr(at + kLastRead.size());
    // The library closes the quoted text with its own apostrophe. It is dropped here because Quote
    // puts its own marks around the text, and after a cut the apostrophe would look like part of
    // the input.
    if (read.ends_with('\'')) read.remove_suffix(1);
    return OneLine(message.substr(0, at)) + "last read: " + Quote(read);
}

// Returns a JSON number when that number is proved to read back to the same bits, and the bit
// string otherwise. NaN and the infinities go straight to the string, since JSON has no number for
// them.
Json FloatToJson(float value) {
    if (std::isfinite(value)) {
        // The shortest text that reads back as this float, held as the double it spells, so the
        // JSON shows 0.1 rather than 0.100000001490116.
        char text[32];
        // to_chars without a precision gives the shortest round-trip text and writes no
        // terminating zero, so the parse below must stop at `written.ptr` and not at the end of
        // the buffer.
        const auto written = std::to_chars(std::begin(text), std::end(text), value);
        double spelled = 0.0;
        std::from_chars(std::begin(text), written.ptr, spelled);
        // The text was parsed as a double and is narrowed again, as ReadSingle will do, so the
        // result is tested and not assumed. Bits are compared because == would take -0.0 for 0.0.
        // A mismatch falls through to the bit string.
        if (std::bit_cast<std::uint32_t>(static_cast<float>(spelled)) == std::bit_cast<std::uint32_t>(value))
            return spelled;
    }
    return BitsText(value);
}

// Starting from Json::array() makes an empty span come out as []. A default Json would be null,
// which ReadInts takes to mean that the array is absent.
Json IntsToJson(std::span<const std::int32_t> values) {
    Json array = Json::array();
    for (const std::int32_t value : values) array.push_back(value);
    return array;
}

// Each reader converts one JSON value into a profile member; on a problem it sets `error` to
// the reason and returns false.

bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// Accepts JSON integers only: 3.0 is a floating-point value to the library and ends at the last
// line with the type error. `out` is written only after the range check, so a refused number never
// reaches it in truncated form.
bool ReadInt32(const Json& value, std::string_view key, std::int32_t& out, std::string& error) {
    // Tested first because is_number_integer is also true for unsigned values. Reading
    // 18446744073709551615 as a signed 64-bit number would give -1, which would then pass the
    // range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return Fail(error, fmt::format("\"{}\": {} is out of the 32-bit integer range", key, number));
        out = static_cast<std::int32_t>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return Fail(error, fmt::format("\"{}\": {} is out of the 32-bit integer range", key, number));
        out = static_cast<std::int32_t>(number);
        return true;
    }
    return Fail(error, fmt::format("\"{}\" must be a 32-bit integer, not {}", key, value.type_name()));
}

bool ReadSingle(const Json& value, std::string_view key, float& out, std::string& error) {
    if (value.is_number()) {
        // Integers are accepted here as well, so 1 and 1.0 both give 1.0f. The test that follows
        // is written as a negated <= so that a NaN, for which every comparison is false, would be
        // refused along with the values that are too large.
        const auto number = value.get<double>();
        // Converting a double outside the float range is undefined, not infinity.
        if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
            return Fail(error, fmt::format("\"{}\": {} is out of the float range", key, number));
        out = static_cast<float>(number);
        return true;
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // from_chars does not understand a 0x prefix, so the prefix is checked here and parsing
        // starts two characters in. The fixed length of 10 makes the writer spell out all eight
        // digits: "0x1" is refused, not padded.
        if (text.size() == 10 && (text.starts_with("0x") || text.starts_with("0X"))) {
            std::uint32_t bits = 0;
            const char* end = text.data() + text.size();
            const auto parsed = std::from_chars(text.data() + 2, end, bits, 16);
            // from_chars stops quietly at the first character that is not a hex digit, so success
            // alone is not enough. "0x12G45678" parses as 0x12 and is caught because the end was
            // not reached.
            if (parsed.ec == std::errc() && parsed.ptr == end) {
                out = std::bit_cast<float>(bits);
                return true;
            }
        }
        return Fail(error,
                    fmt::format("\"{}\": a float given as text must be its bits, 0x and 8 hex digits", key));
    }
    return Fail(error,
                fmt::format("\"{}\" must be a number or a bit string, not {}", key, value.type_name()));
}

bool ReadBoolean(const Json& value, std::string_view key, bool& out, std::string& error) {
    if (!value.is_boolean())
        return Fail(error, fmt::format("\"{}\" must be true or false, not {}", key, value.type_name()));
    out = value.get<bool>();
    return true;
}

// Keeps absent and empty apart: null clears `out`, while [] stores an empty vector. FromJson uses
// it for the plain arrays and also for the list's elements.
bool ReadInts(const Json& value, std::string_view key, std::optional<std::vector<std::int32_t>>& out,
              std::string& error) {
    if (value.is_null()) {
        out.reset();
        return true;
    }
    if (!value.is_array())
        return Fail(error, fmt::format("\"{}\" must be an array or null, not {}", key, value.type_name()));
    if (value.size() > ProfileJson::kMaxListLength)
        return Fail(error, fmt::format("\"{}\" holds {} elements, more than {}", key, value.size(),
                                       ProfileJson::kMaxListLength));
    // Filled on the side and moved into `out` at the end, so a bad element halfway leaves `out` as
    // it was. The length limit has already been applied, which bounds the reserve below.
    std::vector<std::int32_t> values;
    values.reserve(value.size());
    for (const Json& element : value) {
        std::int32_t number = 0;
        if (!ReadInt32(element, key, number, error)) return false;
        values.push_back(number);
    }
    out = std::move(values);
    return true;
}

/// Every key the JSON form may hold: the record's members, the list's two and a comment.
const std::vector<std::string_view>& KnownKeys() {
    // Built once, on the first call, and then shared. Deriving the names from the member table
    // means that a member added there is accepted by FromJson without a change here.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> names{kListCapacityKey, kListVersionKey, kCommentKey};
        for (const SchemaMember& member : kPlayerDataMembers) names.push_back(member.name);
        return names;
    }();
    return keys;
}

}  // namespace

// Walks the member table, so the key order comes from the table; ordered_json keeps keys in the
// order they were inserted. An absent array or list is written as null and not left out, because
// FromJson requires every member key.
Json ProfileJson::ToJson(const PlayerData& profile) {
    Json json = Json::object();
    for (const SchemaMember& member : kPlayerDataMembers) {
        const std::string key(member.name);
        switch (member.kind) {
            case MemberKind::Int32:
                json[key] = profile.*member.int32Field;
                break;
            case MemberKind::Single:
                json[key] = FloatToJson(profile.*member.singleField);
                break;
            case MemberKind::Boolean:
                json[key] = profile.*member.booleanField;
                break;
            case MemberKind::Int32Array: {
                const auto& array = profile.*member.arrayField;
                json[key] = array ? IntsToJson(*array) : Json(nullptr);
                break;
            }
            case MemberKind::IntList: {
                const auto& list = profile.*member.listField;
                // Writes the elements in use, not the spare slots. A list of 3 elements with room
                // for 4 shows three numbers here, and the 4 survives only through "listCapacity"
                // below.
                json[key] = list ? IntsToJson(list->Items()) : Json(nullptr);
                break;
            }
        }
    }
    const auto& list = profile.ExclusiveWinLevels;
    json[std::string(kListCapacityKey)] = list ? Json(list->Capacity()) : Json(nullptr);
    json[std::string(kListVersionKey)] = list ? Json(list->Version()) : Json(nullptr);
    return json;
}

// Works in stages: the keys, then each member, then the list's two extra values, and last the list
// itself. Everything goes into `loaded`, and `profile` is assigned once nothing can be refused any
// more.
ProfileStatus ProfileJson::FromJson(const Json& json, PlayerData& profile) {
    const OrderedEntry entry(json, "", "profile");
    if (!entry.IsObject())
        return ProfileStatus::Failure(fmt::format("expected a JSON object, not {}", json.type_name()));
    if (const auto key = entry.FirstUnknownKey(KnownKeys()))
        return ProfileStatus::Failure(fmt::format("unknown key {}", Quote(*key)));

    std::string error;
    PlayerData loaded;
    // The list cannot be built while the members are read, because its capacity and version are
    // separate keys that are looked up later. Its elements wait here. There is room for one list,
    // and it ends up in ExclusiveWinLevels.
    std::optional<std::vector<std::int32_t>> listElements;
    for (const SchemaMember& member : kPlayerDataMembers) {
        const Json* found = entry.Find(member.name);
        // A member that has no value must still be present as null. A missing key is an error even
        // for arrays and the list, so a misspelt or forgotten member cannot turn into a default
        // value.
        if (!found) return ProfileStatus::Failure(fmt::format("missing key \"{}\"", member.name));
        const Json& value = *found;
        bool ok = false;
        switch (member.kind) {
            case MemberKind::Int32:
                ok = ReadInt32(value, member.name, loaded.*member.int32Field, error);
                break;
            case MemberKind::Single:
                ok = ReadSingle(value, member.name, loaded.*member.singleField, error);
                break;
            case MemberKind::Boolean:
                ok = ReadBoolean(value, member.name, loaded.*member.booleanField, error);
                break;
            case MemberKind::Int32Array:
                ok = ReadInts(value, member.name, loaded.*member.arrayField, error);
                break;
            case MemberKind::IntList:
                ok = ReadInts(value, member.name, listElements, error);
                break;
        }
        if (!ok) return ProfileStatus::Failure(error);
    }

    std::optional<std::int32_t> capacity;
    std::optional<std::int32_t> version;
    for (const auto& [key, target] :
         {std::pair{kListCapacityKey, &capacity}, std::pair{kListVersionKey, &version}}) {
        const Json* found = entry.Find(key);
        // Null counts as not given, which lets the output of ToJson for a profile without a list
        // be read back. A real number without a list is refused below, since there would be
        // nothing to apply it to.
        if (!found || found->is_null()) continue;
        if (!listElements)
            return ProfileStatus::Failure(
                fmt::format("\"{}\" is given but \"ExclusiveWinLevels\" is null", key));
        std::int32_t number = 0;
        if (!ReadInt32(*found, key, number, error)) return ProfileStatus::Failure(error);
        *target = number;
    }
    // Must come before the list is constructed, because this number becomes its initial size. A
    // negative or huge value would otherwise reach the allocation.
    if (capacity && (*capacity < 0 || *capacity > kMaxListCapacity))
        return ProfileStatus::Failure(
            fmt::format("\"listCapacity\": {} is outside 0 to {}", *capacity, kMaxListCapacity));

    if (listElements) {
        // The capacity is a starting size, not a promise: with "listCapacity" 2 and three
        // elements, the third Add outgrows it. A value smaller than the element count is therefore
        // accepted.
        DotNetIntList list(capacity.value_or(0));
        for (const std::int32_t element : *listElements) list.Add(element);
        // Each Add also moves the change counter, so the given version has to be applied after the
        // elements are in. The list is rebuilt from its own items and capacity, which fit each
        // other, so the returned optional is dereferenced directly.
        if (version) list = *DotNetIntList::FromParts(list.Items(), list.Capacity(), *version);
        loaded.ExclusiveWinLevels = std::move(list);
    }
    profile = std::move(loaded);
    return ProfileStatus::Ok();
}

// Turns the library's exceptions and a failed allocation into a ProfileStatus. The call to
// FromJson stays inside the try block so that running out of memory while the profile is built is
// reported in the same way.
ProfileStatus ProfileJson::Parse(std::string_view text, PlayerData& profile) {
    try {
        Json json;
        if (Status parsed = ParseCheckedJson(text, json, kMaxJsonBytes); !parsed) {
            // The comparison depends on the exact wording that ParseCheckedJson uses for a syntax
            // error. Any other reason is already specific and is passed on as it is, without a
            // second parse.
            if (parsed.Reason() != "not valid JSON") return ProfileStatus::Failure(parsed.Reason());
            // Parsed again only to say where: the library's message quotes the text it last read.
            const Json throwsWithThePlace = Json::parse(text);
            return ProfileStatus::Failure("not valid JSON");  // not reached: the parse above throws
        }
        return FromJson(json, profile);
    } catch (const nlohmann::json::exception& error) {
        return ProfileStatus::Failure(fmt::format("not valid JSON: {}", CutLibraryMessage(error.what())));
    } catch (const std::bad_alloc&) {
        return ProfileStatus::Failure("out of memory while reading the JSON");
    }
}

}  // namespace luvora
