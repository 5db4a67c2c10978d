// Component state changes and the routine and delayed-call entry points.
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"

namespace luvora {

Component::~Component() { ExpireRefs(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed here, so the world sees the new value. Without a live object
    // only the flag is stored and no hook is triggered from here.
    if (gameObject_ && gameObject_->isLive()) Engine::Current().world().OnComponentEnabledChanged(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's state counts, not enabled_, so a disabled component on an active object
    // can still start routines. The empty handle returned on refusal is harmless to pass to
    // StopCoroutine, which skips it.
    if (!gameObject_ || !gameObject_->isLive() || !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine not started: {} is not active", gameObject_ ? gameObject_->name : "?");
        return {};
    }
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (handle) Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() { Engine::Current().routines().StopAll(*this); }

void Component::Invoke(std::string_view operation, float seconds) {
    const ComponentType* type = ComponentRegistry::Get().Of(*this);
    const OperationInfo* info = type ? type->FindOperation(operation) : nullptr;
    // A null info covers both an unregistered type and an unknown name. Operations that take an
    // argument are refused too, as a delayed call has no value to give them.
    if (!info || info->argument != ArgumentKind::None) {
        Log::Error("Invoke: {} has no operation \"{}\" without arguments", type ? type->name : "component",
                   operation);
        return;
    }
    Engine::Current().routines().Invoke(*this, *info, seconds);
}

void Component::CancelInvoke() { Engine::Current().routines().CancelInvokes(*this); }

bool Component::IsInvoking() const { return Engine::Current().routines().HasInvokes(*this); }

}  // namespace luvora
