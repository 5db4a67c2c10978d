// A spy component that writes "object.Hook" for every lifecycle hook it receives.
#pragma once

#include "engine/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace luvora::testing {

/// Appends "<object name>.<Hook>" to a shared list. Optional actions run inside hooks.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
    std::vector<std::string>* log_;
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;
    bool recordUpdates = true;

    void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); if (onStart) onStart(*this); }
    void Update() override { if (recordUpdates) Note("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { if (recordUpdates) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (log_) log_->push_back(gameObject().name + "." + hook);
    }
};

}  // namespace luvora::testing
