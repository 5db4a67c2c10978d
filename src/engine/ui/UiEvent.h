// A control's event: designer-bound persistent calls plus listeners subscribed by code.
#pragma once

#include "engine/Event.h"
#include "engine/FieldCodec.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/PersistentCallReader.h"

#include <utility>
#include <vector>

namespace luvora {

/// What a UI control raises (a click, a new slider value...). Raising runs the persistent
/// calls in document order first, then the listeners that code subscribed, in their order.
/// `Args` is empty or one bool, float or std::string: the value that "dynamic" calls receive.
template <typename... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a control passes at most one value");

public:
    using Handler = typename Event<Args...>::Handler;

    /// The kind of value this event hands to dynamic calls (None for a button's click).
    static constexpr ArgumentKind kPasses = [] {
        if constexpr (sizeof...(Args) == 0)
            return ArgumentKind::None;
        else
            return detail::KindOf<Args...>();
    }();

    /// Adds a listener from code; runs after the persistent calls.
    SubscriptionId Subscribe(Handler handler) { return listeners_.Subscribe(std::move(handler)); }
    void Unsubscribe(SubscriptionId id) { listeners_.Unsubscribe(id); }
    /// Removes every listener added by code; the persistent calls stay.
    void UnsubscribeAll() { listeners_.UnsubscribeAll(); }
    /// Listeners added by code.
    std::size_t Count() const { return listeners_.Count(); }

    void Raise(Args... args) {
        // By index: a call may add bindings (a control built at run time) without invalidating this loop.
        for (std::size_t i = 0; i < persistentCalls_.size(); ++i) {
            const PersistentCall call = persistentCalls_[i];
            Component* target = call.target.Get();
            if (!target || !call.operation) continue;
            if constexpr (sizeof...(Args) == 1) {
                if (call.dynamic) {
                    call.operation->Call(*target, OperationArgument(std::in_place_type<Args...>, args...));
                    continue;
                }
            }
            call.operation->Call(*target, call.argument);
        }
        listeners_.Raise(args...);
    }

    const std::vector<PersistentCall>& persistentCalls() const { return persistentCalls_; }
    /// Replaces the persistent calls (the document loader does this once references resolve).
    void SetPersistentCalls(std::vector<PersistentCall> calls) { persistentCalls_ = std::move(calls); }
    void AddPersistentCall(PersistentCall call) { persistentCalls_.push_back(std::move(call)); }

private:
    std::vector<PersistentCall> persistentCalls_;
    Event<Args...> listeners_;
};

/// A UI event in a scene document: an array of calls,
///     [{"target": "Managers", "component": "MainMenuUI", "operation": "OpenSettings"},
///      {"target": "Managers", "component": "LevelSelectionManager", "operation": "LoadLevel", "value": 3},
///      {"target": "Managers", "component": "SoundMixerManager", "operation": "SetMasterVolume", "dynamic":
///      true}]
template <typename... Args>
struct FieldCodec<UiEvent<Args...>> {
    static Status Read(const nlohmann::json& v, UiEvent<Args...>& out, LoadContext& c) {
        out.SetPersistentCalls({});
        return ReadPersistentCalls(
            v, UiEvent<Args...>::kPasses,
            [&out](std::vector<PersistentCall> calls) { out.SetPersistentCalls(std::move(calls)); }, c);
    }
};

}  // namespace luvora
