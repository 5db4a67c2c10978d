// Converts the profile to and from the bytes of PlayerInfo.dat.
#include "game/profile/SaveFileCodec.h"

#include "engine/Assert.h"
#include "game/profile/NrbfFormat.h"
#include "game/profile/NrbfWriter.h"
#include "game/profile/PlayerDataSchema.h"
#include "game/profile/SaveFileReader.h"

#include <array>
#include <bit>
#include <exception>
#include <limits>
#include <new>
#include <string>

namespace luvora {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// The header's root id and the profile record's own id must be the same number, and the library id
// is repeated after the profile's type table. Objects that members refer to count up from 3, so no
// id is given out twice.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstObjectId = 3;

void PutRecordType(nrbf::NrbfWriter& out, RecordType type) {
    out.PutByte(static_cast<std::uint8_t>(type));
}

// The format stores a length as a signed 32-bit number. The assertion guards the cast, which would
// otherwise turn a larger size into a wrong or negative length.
std::int32_t LengthOf(std::span<const std::int32_t> elements) {
    LUVORA_ASSERT(elements.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()),
                  "a saved array holds at most 2^31 - 1 elements");
    return static_cast<std::int32_t>(elements.size());
}

/// An object written after the profile record, in the order the runtime writes them: by id.
struct Pending {
    std::int32_t id;
    // A view into the profile being written, not a copy, so the profile must stay unchanged until
    // Write has finished.
    std::span<const std::int32_t> array;  // an Int32 array, unless `list` is set
    // When set, `array` is ignored and the object is written with PutList.
    const DotNetIntList* list = nullptr;
};

// The fields follow the order in which ParseArray reads them: id, length, element type, elements.
// Two elements take 1 + 4 + 4 + 1 + 8 = 18 bytes. An empty array is still a full record, with
// length 0.
void PutArray(nrbf::NrbfWriter& out, std::int32_t id, std::span<const std::int32_t> elements) {
    PutRecordType(out, RecordType::ArraySinglePrimitive);
    out.PutInt32(id);
    out.PutInt32(LengthOf(elements));
    out.PutByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    for (const std::int32_t element : elements) out.PutInt32(element);
}

// Names, type bytes, type details and values are four runs that must list the members in the same
// order, because the format links them by position alone. The element array itself is not written
// here, only a reference to `itemsId`, so the caller has to write a record with that id.
void PutList(nrbf::NrbfWriter& out, std::int32_t id, const DotNetIntList& list, std::int32_t itemsId) {
    PutRecordType(out, RecordType::SystemClassWithMembersAndTypes);
    out.PutInt32(id);
    out.PutString(nrbf::kListClassName);
    out.PutInt32(3);
    out.PutString(nrbf::kListItems);
    out.PutString(nrbf::kListSize);
    out.PutString(nrbf::kListVersion);
    out.PutByte(static_cast<std::uint8_t>(BinaryType::PrimitiveArray));
    out.PutByte(static_cast<std::uint8_t>(BinaryType::Primitive));
    out.PutByte(static_cast<std::uint8_t>(BinaryType::Primitive));
    // For the array member this byte gives the element type, for the two numbers it gives their
    // own type. All three are Int32, so one loop covers them.
    for (int i = 0; i < 3; ++i) out.PutByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    PutRecordType(out, RecordType::MemberReference);
    out.PutInt32(itemsId);
    // Stores the number of elements in use. The capacity has no field of its own; a reader takes
    // it from the length of the element array.
    out.PutInt32(list.Count());
    out.PutInt32(list.Version());
}

}  // namespace

std::vector<std::uint8_t> SaveFileCodec::Write(const PlayerData& profile) {
    std::vector<std::uint8_t> bytes;
    Write(profile, bytes);
    return bytes;
}

void SaveFileCodec::Write(const PlayerData& profile, std::vector<std::uint8_t>& bytes) {
    // One allocation for the usual profile: the fixed part is under 1 KiB, then 4 bytes an element.
    std::size_t elements = 0;
    for (const SchemaMember& member : kPlayerDataMembers)
        if (member.kind == MemberKind::Int32Array && profile.*member.arrayField)
            elements += (profile.*member.arrayField)->size();
    // Counts slots and not elements, because the spare ones are written too. With 80 array
    // elements and a list of 8 slots, the reserve below is 1024 + 4 x 88 = 1376 bytes.
    if (profile.ExclusiveWinLevels) elements += profile.ExclusiveWinLevels->Slots().size();
    // Clearing keeps the vector's storage, which is what lets a buffer passed in again be filled
    // without a new allocation.
    bytes.clear();
    bytes.reserve(1024 + 4 * elements);
    nrbf::NrbfWriter out(bytes);

    PutRecordType(out, RecordType::SerializedStreamHeader);
    out.PutInt32(kRootId);
    out.PutInt32(nrbf::kHeaderId);
    out.PutInt32(nrbf::kMajorVersion);
    out.PutInt32(nrbf::kMinorVersion);

    PutRecordType(out, RecordType::BinaryLibrary);
    out.PutInt32(kLibraryId);
    out.PutString(nrbf::kLibraryName);

    PutRecordType(out, RecordType::ClassWithMembersAndTypes);
    out.PutInt32(kRootId);
    out.PutString(nrbf::kRecordClassName);
    out.PutInt32(static_cast<std::int32_t>(kPlayerDataMemberCount));
    for (const SchemaMember& member : kPlayerDataMembers) out.PutString(member.name);
    // Second run over the member table, after the names. The details and the values follow in two
    // more runs, and each must visit the members in the same order.
    for (const SchemaMember& member : kPlayerDataMembers) {
        const bool primitive = member.kind == MemberKind::Int32 || member.kind == MemberKind::Single ||
                               member.kind == MemberKind::Boolean;
        const BinaryType type = primitive                               ? BinaryType::Primitive
                                : member.kind == MemberKind::Int32Array ? BinaryType::PrimitiveArray
                                                                        : BinaryType::SystemClass;
        out.PutByte(static_cast<std::uint8_t>(type));
    }
    // Each type has its own kind of detail: one byte for a primitive or for an array's element
    // type, a class name for the list. A wrong kind here would shift everything that follows in
    // the stream.
    for (const SchemaMember& member : kPlayerDataMembers) {
        switch (member.kind) {
            case MemberKind::Single:
                out.PutByte(static_cast<std::uint8_t>(PrimitiveType::Single));
                break;
            case MemberKind::Boolean:
                out.PutByte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
                break;
            case MemberKind::IntList:
                out.PutString(nrbf::kListClassName);
                break;
            case MemberKind::Int32:
            case MemberKind::Int32Array:
                out.PutByte(static_cast<std::uint8_t>(PrimitiveType::Int32));
                break;
        }
    }
    out.PutInt32(kLibraryId);

    // Every member refers to at most one object, a list to one more: a fixed array will do.
    std::array<Pending, kPlayerDataMemberCount + 1> pending{};
    std::size_t pendingCount = 0;
    std::int32_t nextId = kFirstObjectId;
    // Writes the reference now and queues the object for later. Since ids are handed out in the
    // same order as objects are queued, going through the queue from the front writes them by
    // rising id.
    const auto putReference = [&](Pending object) {
        PutRecordType(out, RecordType::MemberReference);
        out.PutInt32(object.id);
        pending[pendingCount++] = object;
    };
    // The values, in table order. Suppose an array, the list and another array are present in that
    // order: they get ids 3, 4 and 5, and the list's element array gets 6 once the list is
    // written.
    for (const SchemaMember& member : kPlayerDataMembers) {
        switch (member.kind) {
            case MemberKind::Int32:
                out.PutInt32(profile.*member.int32Field);
                break;
            case MemberKind::Single:
                out.PutUInt32(std::bit_cast<std::uint32_t>(profile.*member.singleField));
                break;
            case MemberKind::Boolean:
                out.PutByte(profile.*member.booleanField ? 1 : 0);
                break;
            // An empty array is present and gets an id and a record of its own. ObjectNull is
            // written only when the optional holds nothing, so the two cases stay distinct when
            // read back.
            case MemberKind::Int32Array:
                if (const auto& array = profile.*member.arrayField)
                    putReference({.id = nextId++, .array = *array});
                else
                    PutRecordType(out, RecordType::ObjectNull);
                break;
            case MemberKind::IntList:
                if (const auto& list = profile.*member.listField)
                    putReference({.id = nextId++, .array = {}, .list = &*list});
                else
                    PutRecordType(out, RecordType::ObjectNull);
                break;
        }
    }

    // Objects are written in id order; a list's element array gets the next id when the list
    // is written, which puts it after everything the profile record refers to.
    for (std::size_t i = 0; i < pendingCount; ++i) {
        // The loop tests `pendingCount` on each pass, so an element array queued by the list
        // branch below is reached by this same loop.
        const Pending object = pending[i];
        if (object.list == nullptr) {
            PutArray(out, object.id, object.array);
        } else {
            const std::int32_t itemsId = nextId++;
            PutList(out, object.id, *object.list, itemsId);
            // Slots, not the elements in use, so that the array's length carries the list's
            // capacity to the reader.
            pending[pendingCount++] = {.id = itemsId, .array = object.list->Slots()};
        }
    }

    // The reader takes a stream without this record for a truncated file.
    PutRecordType(out, RecordType::MessageEnd);
}

ProfileStatus SaveFileCodec::Read(std::span<const std::uint8_t> bytes, PlayerData& profile) {
    try {
        // The reader reports damage through its status, so the handlers below are for exceptions
        // thrown on the way, such as a failed allocation. The bad_alloc handler has to stand first
        // because that type derives from std::exception.
        return nrbf::SaveFileReader::Read(bytes, profile);
    } catch (const std::bad_alloc&) {
        // The reader's memory is a small multiple of the file size, so only a starved process
        // ends up here; the caller still gets a reason instead of an exception.
        return ProfileStatus::Failure("out of memory while reading the save file");
    } catch (const std::exception& error) {
        return ProfileStatus::Failure(std::string("cannot read the save file: ") + error.what());
    }
}

}  // namespace luvora
