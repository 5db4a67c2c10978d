// Multicast events: subscribe, unsubscribe, and raise safely while handlers change the list.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace luvora {

/// Identifies one subscription; 0 is never issued.
using SubscriptionId = std::uint64_t;

/// A list of handlers called in subscription order. Handlers added during a raise are first
/// called by the next raise; handlers removed during a raise are not called after removal.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = ++lastId_;
        // During a raise the list must not grow: the running handler lives in it.
        (raising_ > 0 ? added_ : handlers_).push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto* list : {&handlers_, &added_}) {
            for (auto& entry : *list) {
                if (entry.id == id) entry.id = 0;  // removed now, erased after the outermost raise
            }
        }
        Compact();
    }

    void UnsubscribeAll() {
        for (auto& entry : handlers_) entry.id = 0;
        for (auto& entry : added_) entry.id = 0;
        Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].id != 0) handlers_[i].handler(args...);
        }
        --raising_;
        Compact();
    }

    /// Live subscriptions.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& entry : handlers_) n += entry.id != 0;
        for (const auto& entry : added_) n += entry.id != 0;
        return n;
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };

    void Compact() {
        if (raising_ != 0) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
        for (auto& entry : added_) {
            if (entry.id != 0) handlers_.push_back(std::move(entry));
        }
        added_.clear();
    }

    std::vector<Entry> handlers_;
    std::vector<Entry> added_;  // subscribed during a raise
    SubscriptionId lastId_ = 0;
    int raising_ = 0;
};

}  // namespace luvora
