// A list of 32-bit integers that grows and counts its changes as the .NET List<int> does.
#include "game/profile/DotNetIntList.h"

#include "engine/Assert.h"

#include <algorithm>

namespace luvora {

namespace {

// Keeps the elements in a vector whose size is the list's capacity, while size_ says how many
// leading slots are in use. Add and Insert grow a full array through EnsureCapacity before they
// write, and each change ends in BumpVersion, so capacity and version follow from the calls made.
// Freed slots are zeroed because equality and Slots() cover the whole array, not just the used
// part.
constexpr std::int32_t kFirstGrowth = 4;
// The largest array the .NET runtime that wrote our first save files will allocate; growth stops
// there instead of overflowing.
constexpr std::int32_t kMaxArrayLength = 0x7FEFFFFF;

}  // namespace

DotNetIntList::DotNetIntList(std::int32_t capacity) {
    LUVORA_ASSERT(capacity >= 0, "a list capacity is never negative");
    items_.assign(static_cast<std::size_t>(capacity), 0);
}

std::optional<DotNetIntList> DotNetIntList::FromParts(std::span<const std::int32_t> elements,
                                                      std::int32_t capacity, std::int32_t version) {
    // The negative test comes first: cast to size_t, -1 would become a huge capacity and pass the
    // second test.
    if (capacity < 0 || elements.size() > static_cast<std::size_t>(capacity)) return std::nullopt;
    DotNetIntList list(capacity);
    std::copy(elements.begin(), elements.end(), list.items_.begin());
    list.size_ = static_cast<std::int32_t>(elements.size());
    // The version is taken over as given; filling the list here does not count as a change.
    list.version_ = version;
    return list;
}

std::int32_t DotNetIntList::operator[](std::int32_t index) const {
    LUVORA_ASSERT(index >= 0 && index < size_, "list index out of range");
    return items_[static_cast<std::size_t>(index)];
}

void DotNetIntList::Set(std::int32_t index, std::int32_t value) {
    LUVORA_ASSERT(index >= 0 && index < size_, "list index out of range");
    items_[static_cast<std::size_t>(index)] = value;
    BumpVersion();
}

void DotNetIntList::Add(std::int32_t value) {
    // With default growth the capacity goes 0, 4, 8, 16, so the fifth Add is the one that doubles
    // 4 to 8.
    if (size_ == Capacity()) EnsureCapacity(size_ + 1);
    items_[static_cast<std::size_t>(size_++)] = value;
    BumpVersion();
}

void DotNetIntList::Insert(std::int32_t index, std::int32_t value) {
    LUVORA_ASSERT(index >= 0 && index <= size_, "list insert position out of range");
    if (size_ == Capacity()) EnsureCapacity(size_ + 1);
    // Taken only after the growth above, since a resize may move the array and leave older
    // iterators dangling.
    auto at = items_.begin() + index;
    // Copies from the back because the ranges overlap: inserting 9 at index 1 of 1, 2, 3 first
    // gives 1, 2, 2, 3, then 1, 9, 2, 3.
    std::copy_backward(at, items_.begin() + size_, items_.begin() + size_ + 1);
    *at = value;
    ++size_;
    BumpVersion();
}

bool DotNetIntList::Remove(std::int32_t value) {
    const std::int32_t index = IndexOf(value);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
}

void DotNetIntList::RemoveAt(std::int32_t index) {
    LUVORA_ASSERT(index >= 0 && index < size_, "list index out of range");
    std::copy(items_.begin() + index + 1, items_.begin() + size_, items_.begin() + index);
    // The last used slot still holds a copy of the element moved down from it, or the removed one;
    // zero it as it becomes spare.
    items_[static_cast<std::size_t>(--size_)] = 0;
    BumpVersion();
}

void DotNetIntList::Clear() {
    std::fill(items_.begin(), items_.begin() + size_, 0);
    size_ = 0;
    BumpVersion();
}

std::int32_t DotNetIntList::IndexOf(std::int32_t value) const {
    const auto found = std::find(begin(), end(), value);
    return found == end() ? -1 : static_cast<std::int32_t>(found - begin());
}

void DotNetIntList::EnsureCapacity(std::int32_t needed) {
    LUVORA_ASSERT(needed <= kMaxArrayLength, "list cannot grow past the largest .NET array");
    // Above half the maximum the capacity jumps straight to the maximum, so the doubling cannot
    // overflow 32 bits.
    std::int32_t grown = items_.empty()                     ? kFirstGrowth
                         : Capacity() > kMaxArrayLength / 2 ? kMaxArrayLength
                                                            : Capacity() * 2;
    grown = std::max(grown, needed);
    items_.resize(static_cast<std::size_t>(grown), 0);
}

void DotNetIntList::BumpVersion() {
    // The .NET counter is unchecked and wraps; signed overflow would be undefined here.
    version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u);
}

}  // namespace luvora
