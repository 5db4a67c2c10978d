// Parses and checks a save file's records, then builds the profile from them.
#include "game/profile/SaveFileReader.h"

#include "engine/Assert.h"
#include "game/profile/NrbfFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace luvora::nrbf {

namespace {

/// A member as the type table of a class record must declare it.
struct MemberShape {
    std::string_view name;
    // Determines both the type byte and the type detail that the file must show for this member.
    MemberKind kind;
};

// Keeps the table's order, so a shape index is also an index into kPlayerDataMembers. ParseProfile
// relies on that when it uses the indices from ParseMemberTable to pick members and to store their
// values.
constexpr std::array<MemberShape, kPlayerDataMemberCount> ProfileShapes() {
    std::array<MemberShape, kPlayerDataMemberCount> shapes{};
    for (std::size_t i = 0; i < shapes.size(); ++i)
        shapes[i] = {kPlayerDataMembers[i].name, kPlayerDataMembers[i].kind};
    return shapes;
}

constexpr auto kProfileShapes = ProfileShapes();
// The two index constants below name positions in this table, and ParseList takes the remaining
// position for the version. Reordering the rows means changing those as well.
constexpr std::array<MemberShape, 3> kListShapes{{
    {kListItems, MemberKind::Int32Array},
    {kListSize, MemberKind::Int32},
    {kListVersion, MemberKind::Int32},
}};
constexpr std::size_t kListItemsIndex = 0;
constexpr std::size_t kListSizeIndex = 1;

// Must agree with the type bytes that SaveFileCodec::Write chooses for the same kinds, or the game
// would refuse its own files.
constexpr BinaryType BinaryTypeOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Int32:
        case MemberKind::Single:
        case MemberKind::Boolean:
            return BinaryType::Primitive;
        case MemberKind::Int32Array:
            return BinaryType::PrimitiveArray;
        case MemberKind::IntList:
            return BinaryType::SystemClass;
    }
    return BinaryType::Primitive;
}

// For an Int32 array this is the type of its elements. A list has no primitive type;
// ParseMemberTable deals with it before it would ask.
constexpr PrimitiveType PrimitiveTypeOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Single:
            return PrimitiveType::Single;
        case MemberKind::Boolean:
            return PrimitiveType::Boolean;
        default:
            return PrimitiveType::Int32;
    }
}

// The byte comes straight from the file and may be anything, so it is checked against the table's
// size before it is used as an index. Values past the end are shown as a number.
std::string BinaryTypeName(std::uint8_t type) {
    constexpr std::array<std::string_view, 8> kNames{"Primitive",   "String",        "Object",
                                                     "SystemClass", "Class",         "ObjectArray",
                                                     "StringArray", "PrimitiveArray"};
    if (type < kNames.size()) return std::string(kNames[type]);
    return fmt::format("binary type {}", type);
}

// The position in the table is the type's number, so the empty entries at 0 and 4 must stay to
// keep the others in place. 8 gives "Int32", while 4 and 19 give "primitive type 4" and "primitive
// type 19".
std::string PrimitiveTypeName(std::uint8_t type) {
    constexpr std::array<std::string_view, 19> kNames{
        "",      "Boolean", "Byte",     "Char",     "",       "Decimal", "Double", "Int16", "Int32", "Int64",
        "SByte", "Single",  "TimeSpan", "DateTime", "UInt16", "UInt32",  "UInt64", "Null",  "String"};
    if (type < kNames.size() && !kNames[type].empty()) return std::string(kNames[type]);
    return fmt::format("primitive type {}", type);
}

std::string_view KindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Int32:
            return "Int32";
        case MemberKind::Single:
            return "Single";
        case MemberKind::Boolean:
            return "Boolean";
        case MemberKind::Int32Array:
            return "an Int32 array";
        case MemberKind::IntList:
            return "a list of Int32";
    }
    return "?";
}

/// Names from a damaged file go into one-line reasons: keep them short and printable.
std::string Quote(std::string_view text) {
    constexpr std::size_t kMaxShown = 60;
    std::string shown;
    // Works byte by byte, so a character that takes two bytes in UTF-8 shows as two question
    // marks. Line breaks become question marks too, which keeps the reason on one line.
    for (const char c : text.substr(0, kMaxShown)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += (byte >= 0x20 && byte < 0x7F) ? c : '?';
    }
    if (text.size() > kMaxShown) shown += "...";
    return "\"" + shown + "\"";
}

/// Reads the name table, type table and type details of a class record, checking them against
/// `shapes`. `order[i]` becomes the shape index of the i-th member in the file.
bool ParseMemberTable(NrbfCursor& cursor, std::string_view className, std::span<const MemberShape> shapes,
                      std::span<std::size_t> order, std::string& error) {
    const auto fail = [&](std::string reason) {
        error = std::move(reason);
        return false;
    };
    // No separate test for missing members is needed. The callers pass an `order` as long as
    // `shapes`, so if no name is unknown and none comes twice, each shape has been named exactly
    // once. Sized for the profile, the larger of the two tables.
    std::array<bool, kPlayerDataMemberCount> seen{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::string_view name;
        if (!cursor.ReadString(name)) return fail(cursor.Error());
        // Members are matched by name, so the file may list them in any order.
        const auto found = std::find_if(shapes.begin(), shapes.end(),
                                        [&](const MemberShape& shape) { return shape.name == name; });
        if (found == shapes.end())
            return fail(fmt::format("class {} has an unknown member {}", className, Quote(name)));
        const auto index = static_cast<std::size_t>(found - shapes.begin());
        if (seen[index]) return fail(fmt::format("class {} names member {} twice", className, Quote(name)));
        seen[index] = true;
        // The rest of the record has no names, only positions, so this is the key to reading it.
        // If a list's members come as _size, _items, _version, `order` becomes 1, 0, 2.
        order[i] = index;
    }
    // The type bytes form one run for all members, followed by a run with all the details. The two
    // loops cannot be merged, because the cursor only moves forward.
    for (const std::size_t index : order) {
        std::uint8_t type = 0;
        if (!cursor.ReadByte(type)) return fail(cursor.Error());
        const BinaryType expected = BinaryTypeOf(shapes[index].kind);
        if (type != static_cast<std::uint8_t>(expected))
            return fail(fmt::format("member {} is declared as {}, expected {}", shapes[index].name,
                                    BinaryTypeName(type), KindName(shapes[index].kind)));
    }
    for (const std::size_t index : order) {
        const MemberKind kind = shapes[index].kind;
        // A list's detail is a class name and not a byte. Reading it as a byte would leave the
        // cursor inside the string and spoil everything after it.
        if (kind == MemberKind::IntList) {
            std::string_view listClass;
            if (!cursor.ReadString(listClass)) return fail(cursor.Error());
            if (!IsIntListClassName(listClass))
                return fail(fmt::format("member {} is declared as class {}, expected {}", shapes[index].name,
                                        Quote(listClass), KindName(kind)));
            continue;
        }
        std::uint8_t primitive = 0;
        if (!cursor.ReadByte(primitive)) return fail(cursor.Error());
        // Same-sized types (Single for Int32, UInt32 for Int32) are refused too: the bits
        // would mean something else.
        if (primitive != static_cast<std::uint8_t>(PrimitiveTypeOf(kind)))
            return fail(fmt::format("member {} is declared as {}{}, expected {}", shapes[index].name,
                                    kind == MemberKind::Int32Array ? "an array of " : "",
                                    PrimitiveTypeName(primitive), KindName(kind)));
    }
    return true;
}

}  // namespace

// Reads in two phases: ParseStream collects the records, and Resolve checks how they refer to each
// other and fills the profile. The split is needed because a reference may point to a record that
// comes later in the file. `profile` is assigned only after both have succeeded.
ProfileStatus SaveFileReader::Read(std::span<const std::uint8_t> bytes, PlayerData& profile) {
    if (bytes.empty()) return ProfileStatus::Failure("empty file");
    SaveFileReader reader(bytes);
    PlayerData loaded;
    // Resolve runs only on a completely parsed stream. Each failing path stores its reason in
    // `error_` before it returns false, so the text is there to be handed on.
    if (!reader.ParseStream() || !reader.Resolve(loaded)) return ProfileStatus::Failure(reader.error_);
    profile = std::move(loaded);
    return ProfileStatus::Ok();
}

SaveFileReader::SaveFileReader(std::span<const std::uint8_t> bytes) : bytes_(bytes), cursor_(bytes) {
    // Room for a usual file (one library, the profile, three arrays, the list and its array),
    // so that reading one does not regrow these.
    libraryIds_.reserve(1);
    objects_.reserve(8);
    profiles_.reserve(1);
    lists_.reserve(1);
    arrays_.reserve(4);
}

// The false result lets a caller store the reason and leave with a single `return Fail(...)`.
bool SaveFileReader::Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

// For a read that ran past the data or met a malformed value: the cursor has already worded the
// reason, and it is taken over unchanged.
bool SaveFileReader::CursorFailed() {
    return Fail(cursor_.Error());
}

// Reads records one after another until the end record. Order among them does not matter here,
// since ids are only collected and are looked up later in Resolve. Reaching the end of the bytes
// first is a failure, however complete the records look.
bool SaveFileReader::ParseStream() {
    if (!ParseHeader()) return false;
    for (;;) {
        // Taken before the type byte is read, so that messages and the object table point to the
        // first byte of the record.
        const std::size_t start = cursor_.Offset();
        std::uint8_t type = 0;
        if (!cursor_.ReadByte(type))
            return Fail(
                fmt::format("truncated: the end record is missing (file is {} bytes)", bytes_.size()));
        // ParseList and ParseArray hand back the id they read because ParseReference needs it. At
        // this level the value is not used; the record has already registered itself.
        std::int32_t id = 0;
        switch (static_cast<RecordType>(type)) {
            case RecordType::MessageEnd:
                return true;  // anything after it is not ours to judge
            case RecordType::BinaryLibrary:
                if (!ParseLibrary()) return false;
                break;
            case RecordType::ClassWithMembersAndTypes:
                if (!ParseProfile(start)) return false;
                break;
            case RecordType::SystemClassWithMembersAndTypes:
                if (!ParseList(start, id)) return false;
                break;
            case RecordType::ArraySinglePrimitive:
                if (!ParseArray(start, id)) return false;
                break;
            case RecordType::SerializedStreamHeader:
                return Fail(fmt::format("a second stream header at offset 0x{:X}", start));
            // A record carries no overall length, so one whose layout is not known here cannot be
            // skipped and the file is given up.
            default:
                return Fail(fmt::format("unsupported record type {} at offset 0x{:X}", type, start));
        }
    }
}

// The header must be the first record, which makes this the test for whether the bytes are a save
// file at all. It leaves the root id in `rootId_`, which Resolve follows to the profile.
bool SaveFileReader::ParseHeader() {
    std::uint8_t type = 0;
    if (!cursor_.ReadByte(type)) return CursorFailed();
    if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
        return Fail(fmt::format("not a save file: starts with record type {}, not a stream header", type));
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    // The || chain reads from left to right and stops at the first failure, so the order of the
    // operands is the order of the fields in the file.
    if (!cursor_.ReadInt32(rootId_) || !cursor_.ReadInt32(headerId) || !cursor_.ReadInt32(major) ||
        !cursor_.ReadInt32(minor))
        return CursorFailed();
    if (major != kMajorVersion || minor != kMinorVersion)
        return Fail(fmt::format("unsupported stream version {}.{}", major, minor));
    return true;
}

bool SaveFileReader::ParseLibrary() {
    std::int32_t id = 0;
    std::string_view name;  // any name: the game's library has been renamed before
    if (!cursor_.ReadInt32(id) || !cursor_.ReadString(name)) return CursorFailed();
    // Duplicates are let in here and found by Resolve. A class record may name a library that is
    // defined after it, so that link cannot be checked yet either.
    libraryIds_.push_back(id);
    return true;
}

// Reads one profile record in the order class name, member count, member table, library id,
// values. Nothing is converted to its final type: numbers stay as raw bits and arrays or lists as
// references, until Resolve knows that this record is the root.
bool SaveFileReader::ParseProfile(std::size_t start) {
    std::int32_t id = 0;
    std::string_view name;
    std::int32_t count = 0;
    if (!cursor_.ReadInt32(id) || !cursor_.ReadString(name) || !cursor_.ReadInt32(count))
        return CursorFailed();
    if (name != kRecordClassName)
        return Fail(fmt::format("unexpected class {} at offset 0x{:X}, expected {}", Quote(name), start,
                                kRecordClassName));
    // `order` below has a fixed size and ParseMemberTable reads exactly that many names, so a file
    // with another count has to be refused first.
    if (count != static_cast<std::int32_t>(kPlayerDataMemberCount))
        return Fail(fmt::format("class {} has {} members, expected {}", kRecordClassName, count,
                                kPlayerDataMemberCount));
    std::array<std::size_t, kPlayerDataMemberCount> order{};
    // `error_` is passed as the place for the reason, so a failure needs no further call to Fail.
    if (!ParseMemberTable(cursor_, kRecordClassName, kProfileShapes, order, error_)) return false;

    ProfileRecord record;
    if (!cursor_.ReadInt32(record.libraryId)) return CursorFailed();
    // Values come in the file's member order but are stored under the table's index. From here on
    // the order used in the file no longer matters.
    for (const std::size_t index : order) {
        const SchemaMember& member = kPlayerDataMembers[index];
        switch (member.kind) {
            case MemberKind::Int32:
            case MemberKind::Single:
                // Both kinds take four bytes, so one read serves both. Resolve turns the bits into
                // an integer or a float, which leaves a NaN's bits unchanged.
                if (!cursor_.ReadUInt32(record.bits[index])) return CursorFailed();
                break;
            case MemberKind::Boolean: {
                std::uint8_t value = 0;
                if (!cursor_.ReadByte(value)) return CursorFailed();
                // A byte such as 2 would still convert to true, so it is refused here as a sign of
                // damage and not quietly accepted.
                if (value > 1)
                    return Fail(
                        fmt::format("member {} holds {}, which is not a boolean", member.name, value));
                record.bits[index] = value;
                break;
            }
            case MemberKind::Int32Array:
                if (!ParseReference(ObjectKind::Array, member.name, record.references[index])) return false;
                break;
            case MemberKind::IntList:
                if (!ParseReference(ObjectKind::List, member.name, record.references[index])) return false;
                break;
        }
    }
    profiles_.push_back(record);
    // Arrays and lists written inside this record have registered themselves before it does. The
    // object table is therefore neither in file order nor in id order until Resolve sorts it.
    return Register(id, ObjectKind::Profile, profiles_.size() - 1, start);
}

// Reads a list record, either at the top level or in place of a reference inside a profile. `id`
// is handed back so that, in the second case, ParseReference can treat the list like one it was
// referred to.
bool SaveFileReader::ParseList(std::size_t start, std::int32_t& id) {
    std::string_view name;
    std::int32_t count = 0;
    if (!cursor_.ReadInt32(id) || !cursor_.ReadString(name) || !cursor_.ReadInt32(count))
        return CursorFailed();
    if (!IsIntListClassName(name))
        return Fail(fmt::format("unexpected system class {} at offset 0x{:X}", Quote(name), start));
    if (count != static_cast<std::int32_t>(kListShapes.size()))
        return Fail(fmt::format("list id {} has {} members, expected {}", id, count, kListShapes.size()));
    std::array<std::size_t, kListShapes.size()> order{};
    // The short name "List" is for messages only; the full class name has been checked above.
    if (!ParseMemberTable(cursor_, "List", kListShapes, order, error_)) return false;

    ListRecord record;
    record.id = id;
    for (const std::size_t index : order) {
        // Only a plain number read can clear this flag. A failed ParseReference returns at once,
        // because it has stored its own reason and CursorFailed would overwrite it.
        bool read = true;
        if (index == kListItemsIndex) {
            if (!ParseReference(ObjectKind::Array, kListItems, record.items)) return false;
        } else {
            // The index is not the element array's, so it is either the size or, as the only one
            // left, the version.
            read = cursor_.ReadInt32(index == kListSizeIndex ? record.size : record.version);
        }
        if (!read) return CursorFailed();
    }
    lists_.push_back(record);
    return Register(id, ObjectKind::List, lists_.size() - 1, start);
}

// Notes where the elements lie and steps over them without copying. They are decoded by Elements
// if the root profile turns out to use them.
bool SaveFileReader::ParseArray(std::size_t start, std::int32_t& id) {
    std::int32_t length = 0;
    std::uint8_t primitive = 0;
    if (!cursor_.ReadInt32(id) || !cursor_.ReadInt32(length) || !cursor_.ReadByte(primitive))
        return CursorFailed();
    // Refused before the length is widened to an unsigned number, where -1 would become an
    // enormous count and the message would make no sense.
    if (length < 0) return Fail(fmt::format("array id {} has a negative length {}", id, length));
    if (primitive != static_cast<std::uint8_t>(PrimitiveType::Int32))
        return Fail(fmt::format("array id {} holds {}, expected Int32", id, PrimitiveTypeName(primitive)));
    // Checked before anything is sized from it: a damaged length must not cost memory.
    const std::uint64_t byteCount = static_cast<std::uint64_t>(length) * 4;  // no wrap on 32-bit
    // The comparison is made in 64 bits. A length of 2147483647 asks for 8589934588 bytes, which
    // would not fit in a 32-bit size and could wrap to something that seems to fit.
    if (byteCount > cursor_.Remaining())
        return Fail(fmt::format("array id {} of {} elements needs {} bytes at offset 0x{:X}, {} left", id,
                                length, byteCount, cursor_.Offset(), cursor_.Remaining()));
    // Must come before the skip, while the cursor still stands on the first element. The offset
    // counts from the start of the input, so the input has to stay in place until Resolve is done.
    arrays_.push_back({cursor_.Offset(), length});
    cursor_.Skip(static_cast<std::size_t>(byteCount));
    return Register(id, ObjectKind::Array, arrays_.size() - 1, start);
}

// Reduces the three ways a member can hold an object to one form: null, or an id. A null and a
// reference are just noted, while an object written in place is parsed and registered at once, and
// its id is then used as if it had been referred to.
bool SaveFileReader::ParseReference(ObjectKind expected, std::string_view member, Reference& reference) {
    // Taken before the type byte, because for an object written in place this is also where its
    // record starts.
    reference.offset = cursor_.Offset();
    std::uint8_t type = 0;
    if (!cursor_.ReadByte(type)) return CursorFailed();
    std::int32_t id = 0;
    switch (static_cast<RecordType>(type)) {
        case RecordType::ObjectNull:
            reference.isNull = true;
            return true;
        case RecordType::MemberReference:
            if (!cursor_.ReadInt32(id)) return CursorFailed();
            // Referenced objects always have positive ids; anything else cannot be resolved.
            if (id <= 0) return Fail(fmt::format("member {} refers to the invalid id {}", member, id));
            break;
        // The value may also be written in place of a reference; it is then the object itself.
        case RecordType::ArraySinglePrimitive:
            // For an object in place the kind is known now. For a reference it is not, since the
            // target may come later, so that check waits for CheckReference.
            if (expected != ObjectKind::Array) return Fail(fmt::format("member {} holds an array", member));
            if (!ParseArray(reference.offset, id)) return false;
            break;
        case RecordType::SystemClassWithMembersAndTypes:
            if (expected != ObjectKind::List) return Fail(fmt::format("member {} holds a list", member));
            // The nesting cannot run away on any input: a list asks ParseReference for an array,
            // so a list inside a list is refused above, and an array holds only numbers.
            if (!ParseList(reference.offset, id)) return false;
            break;
        default:
            return Fail(fmt::format("member {} holds record type {} at offset 0x{:X}, expected a reference",
                                    member, type, reference.offset));
    }
    reference.isNull = false;
    reference.id = id;
    return true;
}

// Adds to the object table without looking for duplicates; Resolve finds those after sorting,
// which avoids a search for each record. `index` is the position in the vector that belongs to
// `kind`. The constant true lets the parse methods end with this call.
bool SaveFileReader::Register(std::int32_t id, ObjectKind kind, std::size_t index, std::size_t start) {
    objects_.push_back({id, kind, index, start});
    return true;
}

// A binary search, so it works only after Resolve has sorted the table by id.
const SaveFileReader::ObjectEntry* SaveFileReader::Find(std::int32_t id) const {
    const auto found =
        std::lower_bound(objects_.begin(), objects_.end(), id,
                         [](const ObjectEntry& entry, std::int32_t key) { return entry.id < key; });
    // lower_bound gives the first entry that is not smaller, which need not be a match. With ids
    // 1, 3 and 5, a search for 4 lands on 5 and must return null.
    return found != objects_.end() && found->id == id ? &*found : nullptr;
}

// Confirms that a reference leads to an existing record of the expected kind. Resolve relies on
// this later, when it uses the results of Find without testing them.
bool SaveFileReader::CheckReference(const Reference& reference, ObjectKind expected,
                                    std::string_view member) {
    // Null passes because a profile member may be absent. A list's element array may not be, so
    // Resolve tests that case itself.
    if (reference.isNull) return true;
    const ObjectEntry* target = Find(reference.id);
    if (target == nullptr)
        return Fail(fmt::format("member {} refers to id {}, which no record defines", member, reference.id));
    // The member types only allow profile -> list -> array, so a reference that would close a
    // loop always lands on an object of the wrong kind and stops here.
    if (target->kind != expected) {
        // Indexed by the value of ObjectKind, so the texts must stay in the order of that enum.
        constexpr std::array<std::string_view, 3> kKinds{"the profile record", "a list", "an array"};
        return Fail(fmt::format("member {} refers to id {}, which is {}, expected {}", member, reference.id,
                                kKinds[static_cast<std::size_t>(target->kind)],
                                kKinds[static_cast<std::size_t>(expected)]));
    }
    return true;
}

// Decodes the first `count` elements from the input bytes. It checks no bounds: `count` must lie
// between 0 and the array's length, and ParseArray has made sure that the whole length is inside
// the input.
std::vector<std::int32_t> SaveFileReader::Elements(const ArrayRecord& array, std::int32_t count) const {
    std::vector<std::int32_t> elements(static_cast<std::size_t>(count));
    const std::uint8_t* p = bytes_.data() + array.elementsOffset;
    for (auto& element : elements) {
        // The cast keeps the bits, so 0xFFFFFFFF becomes -1.
        element = static_cast<std::int32_t>(LoadUInt32(p));
        p += 4;
    }
    return elements;
}

// Goes from checks to construction: ids first, then the root, then each record's references, and
// only then the profile. The order matters, because each step uses what the one before has
// established.
bool SaveFileReader::Resolve(PlayerData& profile) {
    const auto byId = [](const ObjectEntry& a, const ObjectEntry& b) { return a.id < b.id; };
    // Needed twice: Find searches by halves, and adjacent_find sees equal ids only when they stand
    // side by side.
    std::sort(objects_.begin(), objects_.end(), byId);
    const auto twin =
        std::adjacent_find(objects_.begin(), objects_.end(),
                           [](const ObjectEntry& a, const ObjectEntry& b) { return a.id == b.id; });
    if (twin != objects_.end()) return Fail(fmt::format("two records share the object id {}", twin->id));
    // Sorted for the same two reasons: the duplicate test next and the binary search for each
    // profile's library further down. Library ids and object ids are checked apart, so the same
    // number in both is not reported.
    std::sort(libraryIds_.begin(), libraryIds_.end());
    const auto libraryTwin = std::adjacent_find(libraryIds_.begin(), libraryIds_.end());
    if (libraryTwin != libraryIds_.end())
        return Fail(fmt::format("two libraries share the id {}", *libraryTwin));

    const ObjectEntry* root = Find(rootId_);
    if (root == nullptr) return Fail(fmt::format("the root id {} names no record", rootId_));
    // Needed before `root->index` is used on `profiles_` at the end: for another kind the index
    // would belong to a different vector.
    if (root->kind != ObjectKind::Profile)
        return Fail(fmt::format("the root object id {} is not a {} record", rootId_, kRecordClassName));

    // Every record is checked, also those nothing refers to: a file with broken parts is damaged.
    for (const ProfileRecord& record : profiles_) {
        if (!std::binary_search(libraryIds_.begin(), libraryIds_.end(), record.libraryId))
            return Fail(fmt::format("class {} names library id {}, which no record defines", kRecordClassName,
                                    record.libraryId));
        // Only array and list members have a reference to check. For the other kinds that slot was
        // never filled during parsing, and their values were already checked as they were read.
        for (std::size_t i = 0; i < kPlayerDataMemberCount; ++i) {
            const SchemaMember& member = kPlayerDataMembers[i];
            if (member.kind == MemberKind::Int32Array &&
                !CheckReference(record.references[i], ObjectKind::Array, member.name))
                return false;
            if (member.kind == MemberKind::IntList &&
                !CheckReference(record.references[i], ObjectKind::List, member.name))
                return false;
        }
    }
    for (const ListRecord& list : lists_) {
        if (!CheckReference(list.items, ObjectKind::Array, kListItems)) return false;
        // The check above lets null through, and the next line would then look up an id that was
        // never read.
        if (list.items.isNull) return Fail(fmt::format("list id {} has no element array", list.id));
        // Find cannot return null here, since CheckReference has just found the same id and
        // confirmed that it is an array.
        const ArrayRecord& items = arrays_[Find(list.items.id)->index];
        // The array's length is the list's capacity. A size of 5 with a length of 8 means three
        // spare slots and is fine; a size of 9 would make Elements read past the array.
        if (list.size < 0 || list.size > items.length)
            return Fail(fmt::format("list id {}: _size {} does not fit its element array of length {}",
                                    list.id, list.size, items.length));
    }

    // From here on nothing is refused. Only the root's values are used; other profile records had
    // to be sound but are otherwise dropped.
    const ProfileRecord& record = profiles_[root->index];
    for (std::size_t i = 0; i < kPlayerDataMemberCount; ++i) {
        const SchemaMember& member = kPlayerDataMembers[i];
        const Reference& reference = record.references[i];
        switch (member.kind) {
            case MemberKind::Int32:
                profile.*member.int32Field = static_cast<std::int32_t>(record.bits[i]);
                break;
            case MemberKind::Single:
                profile.*member.singleField = std::bit_cast<float>(record.bits[i]);
                break;
            case MemberKind::Boolean:
                profile.*member.booleanField = record.bits[i] != 0;
                break;
            case MemberKind::Int32Array:
                // Null becomes an empty optional, while an array of length 0 becomes a vector
                // without elements, the same distinction that the writer makes.
                if (reference.isNull) {
                    profile.*member.arrayField = std::nullopt;
                } else {
                    const ArrayRecord& array = arrays_[Find(reference.id)->index];
                    profile.*member.arrayField = Elements(array, array.length);
                }
                break;
            case MemberKind::IntList:
                if (reference.isNull) {
                    profile.*member.listField = std::nullopt;
                } else {
                    // Two lookups, from the member to the list and from the list to its element
                    // array. Both were confirmed by the checks above, so neither result is tested.
                    const ListRecord& list = lists_[Find(reference.id)->index];
                    const ArrayRecord& items = arrays_[Find(list.items.id)->index];
                    // Only the elements in use are decoded, and the array's full length is passed
                    // on as the capacity. For a size of 5 and a length of 8 the list gets five
                    // elements and room for eight; what the spare slots held in the file is not
                    // kept.
                    profile.*member.listField =
                        DotNetIntList::FromParts(Elements(items, list.size), items.length, list.version);
                    LUVORA_ASSERT(profile.*member.listField, "list size was checked against its array");
                }
                break;
        }
    }
    return true;
}

}  // namespace luvora::nrbf
