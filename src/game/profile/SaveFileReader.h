// Parses and checks a save file's records, then builds the profile from them.
#pragma once

#include "game/profile/NrbfCursor.h"
#include "game/profile/PlayerData.h"
#include "game/profile/PlayerDataSchema.h"
#include "game/profile/ProfileStatus.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace luvora::nrbf {

/// One pass over the stream collects the records by id; a second step resolves the root and
/// the references and checks every record before the profile is built. The collected records
/// point into the input instead of copying array elements, so memory stays a small multiple of
/// the record count, which the file size bounds.
class SaveFileReader {
public:
    /// See SaveFileCodec::Read.
    static ProfileStatus Read(std::span<const std::uint8_t> bytes, PlayerData& profile);

private:
    enum class ObjectKind { Profile, List, Array };

    struct Reference {
        bool isNull = true;
        std::int32_t id = 0;
        std::size_t offset = 0;  // where it was read, for messages
    };
    struct ProfileRecord {
        std::int32_t libraryId = 0;
        std::array<std::uint32_t, kPlayerDataMemberCount> bits{};  // primitives, by schema index
        std::array<Reference, kPlayerDataMemberCount> references{};
    };
    struct ListRecord {
        std::int32_t id = 0;
        Reference items;
        std::int32_t size = 0;
        std::int32_t version = 0;
    };
    struct ArrayRecord {
        std::size_t elementsOffset = 0;
        std::int32_t length = 0;
    };
    struct ObjectEntry {
        std::int32_t id = 0;
        ObjectKind kind = ObjectKind::Array;
        std::size_t index = 0;   // into profiles_, lists_ or arrays_
        std::size_t offset = 0;  // start of its record
    };

    explicit SaveFileReader(std::span<const std::uint8_t> bytes);

    bool ParseStream();
    bool ParseHeader();
    bool ParseLibrary();
    bool ParseProfile(std::size_t start);
    bool ParseList(std::size_t start, std::int32_t& id);
    bool ParseArray(std::size_t start, std::int32_t& id);
    bool ParseReference(ObjectKind expected, std::string_view member, Reference& reference);
    bool ParseProfileMembers(std::vector<std::size_t>& order);
    bool ParseListMembers(std::array<std::size_t, 3>& order);
    bool Register(std::int32_t id, ObjectKind kind, std::size_t index, std::size_t start);

    bool Resolve(PlayerData& profile);
    bool CheckReference(const Reference& reference, ObjectKind expected, std::string_view member);
    const ObjectEntry* Find(std::int32_t id) const;
    std::vector<std::int32_t> Elements(const ArrayRecord& array, std::int32_t count) const;

    bool Fail(std::string reason);
    bool CursorFailed();

    std::span<const std::uint8_t> bytes_;
    NrbfCursor cursor_;
    std::int32_t rootId_ = 0;
    std::vector<std::int32_t> libraryIds_;
    std::vector<ObjectEntry> objects_;
    std::vector<ProfileRecord> profiles_;
    std::vector<ListRecord> lists_;
    std::vector<ArrayRecord> arrays_;
    std::string error_;
};

}  // namespace luvora::nrbf
