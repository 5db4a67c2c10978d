// A first-in first-out queue in one growing ring: taking and giving back allocate nothing.
#pragma once

#include "engine/Assert.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace luvora {

/// A queue for pools of reusable things: a std::deque frees and allocates a block every few
/// dozen pushes as its ends wander, this ring only allocates when it holds more than ever.
template <typename T>
class RingQueue {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RingQueue* queue, std::size_t index) : queue_(queue), index_(index) {}
        const T& operator*() const { return (*queue_)[index_]; }
        const T* operator->() const { return &(*queue_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const RingQueue* queue_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    /// The `index`-th element from the front.
    const T& operator[](std::size_t index) const { return slots_[(head_ + index) % slots_.size()]; }
    T& front() {
        LUVORA_ASSERT(count_ > 0, "front of an empty queue");
        return slots_[head_];
    }
    T& back() {
        LUVORA_ASSERT(count_ > 0, "back of an empty queue");
        return slots_[(head_ + count_ - 1) % slots_.size()];
    }

    template <typename... Args>
    void emplace_back(Args&&... args) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = T(std::forward<Args>(args)...);
        ++count_;
    }
    void push_back(T value) { emplace_back(std::move(value)); }

    void pop_front() {
        LUVORA_ASSERT(count_ > 0, "pop from an empty queue");
        slots_[head_] = T();  // let go of what it held
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    void Grow() {
        std::vector<T> grown(slots_.empty() ? 8 : slots_.size() * 2);
        for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_.swap(grown);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace luvora
