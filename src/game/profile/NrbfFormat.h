// The numbers and names of the .NET binary record format that our save file uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace luvora::nrbf {

/// Record type: the first byte of every record in the stream.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

/// How a class member is typed in a class record's member type table.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// The primitive types our record uses (the format defines more; a file using them is refused).
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Int32 = 8,
    Single = 11,
};

/// The stream header's fixed version and the id the .NET runtime gives it.
inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;
inline constexpr std::int32_t kHeaderId = -1;

/// Full name of the profile record: the nested class, joined to its outer class by a plus sign.
inline constexpr std::string_view kRecordClassName = "SaveManager+PlayerData_Storage";

/// The script library the profile record belongs to, as the .NET runtime records it.
inline constexpr std::string_view kLibraryName =
    "Luvora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The .NET generic list of 32-bit integers, as the runtime records it.
inline constexpr std::string_view kListClassName =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

/// A reader accepts the list under any assembly spelling as long as its elements are Int32.
inline constexpr std::string_view kListClassPrefix = "System.Collections.Generic.List`1[[System.Int32,";
inline constexpr std::string_view kListClassSuffix = "]]";

/// Member names of the list record, in the order the runtime writes them.
inline constexpr std::string_view kListItems = "_items";
inline constexpr std::string_view kListSize = "_size";
inline constexpr std::string_view kListVersion = "_version";

/// True when `name` is a generic list class whose elements are 32-bit integers.
constexpr bool IsIntListClassName(std::string_view name) {
    return name.size() >= kListClassPrefix.size() + kListClassSuffix.size() &&
           name.starts_with(kListClassPrefix) && name.ends_with(kListClassSuffix);
}

}  // namespace luvora::nrbf
