// The frame-rate setter.
#include "game/menus/TextTester.h"

#include "engine/Application.h"
#include "engine/TypeRegistry.h"

namespace luvora {

// Registers the frame rate as a field and passes its value on unchanged when the component starts.
LUVORA_COMPONENT(TextTester) {
    type.Field("RunAtFps", &TextTester::RunAtFps);
}

void TextTester::Start() {
    Application::SetTargetFrameRate(RunAtFps);
}

}  // namespace luvora
