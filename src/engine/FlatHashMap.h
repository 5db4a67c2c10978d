// A hash map in one array: inserting and erasing allocate nothing once it has grown to its load.
#pragma once

#include "engine/Assert.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace luvora {

/// Open addressing with linear probing and backward-shift erasure (no tombstones), for small
/// trivially copyable keys and values looked up every physics step. Node-based standard maps
/// allocate on every insert; this one allocates only when it doubles, so a steady game keeps
/// its memory. Iteration order follows the hashes: never let it reach results.
template <typename Key, typename Value, typename Hash>
class FlatHashMap {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// The value of `key`, or nullptr.
    Value* Find(const Key& key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = IndexOf(key);; i = Next(i)) {
            Slot& slot = slots_[i];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    bool Contains(const Key& key) { return Find(key) != nullptr; }

    /// The value of `key`, inserted as `value` when absent; second = whether it was inserted.
    std::pair<Value*, bool> TryEmplace(const Key& key, const Value& value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t i = IndexOf(key);; i = Next(i)) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                slot = Slot{key, value, true};
                ++size_;
                return {&slot.value, true};
            }
            if (slot.key == key) return {&slot.value, false};
        }
    }

    /// Removes `key`; false when it was not there.
    bool Erase(const Key& key) {
        if (slots_.empty()) return false;
        for (std::size_t i = IndexOf(key);; i = Next(i)) {
            if (!slots_[i].used) return false;
            if (slots_[i].key == key) {
                EraseAt(i);
                return true;
            }
        }
    }

    /// Removes every entry for which `remove(key, value)` is true.
    template <typename Predicate>
    void EraseIf(Predicate remove) {
        // Backward shifts only move entries toward their home slot, so an entry moved into a
        // slot already visited is one that was already kept; rescanning the slot is enough.
        for (std::size_t i = 0; i < slots_.size();) {
            if (slots_[i].used && remove(slots_[i].key, slots_[i].value)) {
                EraseAt(i);
            } else {
                ++i;
            }
        }
    }

    void Clear() {
        for (Slot& slot : slots_) slot.used = false;
        size_ = 0;
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    std::size_t IndexOf(const Key& key) const {
        // Pointer hashes keep their alignment's zero low bits: mix every bit into the low ones
        // the mask keeps (the finaliser of MurmurHash3).
        std::uint64_t h = Hash()(key);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return static_cast<std::size_t>(h) & (slots_.size() - 1);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

    void EraseAt(std::size_t hole) {
        slots_[hole].used = false;
        --size_;
        // Pull later entries of the same probe run back into the hole when their home slot
        // lies at or before it, so every entry stays reachable from its home slot.
        for (std::size_t i = Next(hole); slots_[i].used; i = Next(i)) {
            const std::size_t home = IndexOf(slots_[i].key);
            const bool homeAfterHole =
                ((i - home) & (slots_.size() - 1)) < ((i - hole) & (slots_.size() - 1));
            if (homeAfterHole) continue;
            slots_[hole] = slots_[i];
            slots_[i].used = false;
            hole = i;
        }
    }

    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
        old.swap(slots_);
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.used) TryEmplace(slot.key, slot.value);
        }
        LUVORA_ASSERT((slots_.size() & (slots_.size() - 1)) == 0, "slot count is a power of two");
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace luvora
