// A list of 32-bit integers that grows and counts its changes as the .NET List<int> does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace luvora {

/// The profile's list of exclusive wins. It keeps the element array's length (capacity) and the
/// change counter (version) of the .NET list it is saved as, so that the same history gives the
/// same save-file bytes: capacity starts at 0 (or the constructor's value), becomes 4 on the first
/// growth and doubles after that; every change (Add, Insert, Set, Remove, RemoveAt, Clear) adds 1
/// to the version, Clear even on an empty list. Slots past Count() always hold 0.
class DotNetIntList {
public:
    /// An empty list with capacity 0 and version 0, like `new List<int>()`.
    DotNetIntList() = default;

    /// An empty list with the given capacity (>= 0) and version 0, like `new List<int>(capacity)`.
    explicit DotNetIntList(std::int32_t capacity);

    /// A list as read from a save file: the elements, the element array's length and the version.
    /// Returns nothing when `capacity` is smaller than the number of elements.
    static std::optional<DotNetIntList> FromParts(std::span<const std::int32_t> elements,
                                                  std::int32_t capacity, std::int32_t version);

    /// Number of elements.
    std::int32_t Count() const { return size_; }
    /// Length of the element array (>= Count()).
    std::int32_t Capacity() const { return static_cast<std::int32_t>(items_.size()); }
    /// Change counter; wraps around like the .NET one.
    std::int32_t Version() const { return version_; }

    /// The elements, without the spare slots.
    std::span<const std::int32_t> Items() const { return {items_.data(), static_cast<std::size_t>(size_)}; }
    /// The whole element array, spare slots (all 0) included.
    std::span<const std::int32_t> Slots() const { return items_; }

    /// Element at `index` (0 <= index < Count()).
    std::int32_t operator[](std::int32_t index) const;
    /// Replaces the element at `index` (0 <= index < Count()).
    void Set(std::int32_t index, std::int32_t value);

    /// Appends `value`, growing the capacity when full.
    void Add(std::int32_t value);
    /// Inserts `value` before `index` (0 <= index <= Count()).
    void Insert(std::int32_t index, std::int32_t value);
    /// Removes the first element equal to `value`; false (and no change) when there is none.
    bool Remove(std::int32_t value);
    /// Removes the element at `index` (0 <= index < Count()).
    void RemoveAt(std::int32_t index);
    /// Removes every element; the capacity stays.
    void Clear();

    /// Index of the first element equal to `value`, or -1.
    std::int32_t IndexOf(std::int32_t value) const;
    /// True when some element equals `value`.
    bool Contains(std::int32_t value) const { return IndexOf(value) >= 0; }

    const std::int32_t* begin() const { return items_.data(); }
    const std::int32_t* end() const { return items_.data() + size_; }

    /// Same elements, same capacity and same version: such lists are saved as the same bytes.
    bool operator==(const DotNetIntList& other) const = default;

private:
    void EnsureCapacity(std::int32_t needed);
    void BumpVersion();

    std::vector<std::int32_t> items_;  // the element array; its size is the capacity
    std::int32_t size_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace luvora
