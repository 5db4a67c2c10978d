// The few widgets that overlays built in code (not carried by a scene) are made of.
#pragma once

#include "engine/ui/Text.h"

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace luvora {

class Canvas;
class GameObject;
class RectTransform;
class Scene;

/// Gives `root` the canvas of an overlay drawn above the scenes' own: scaled from
/// `referenceResolution` by `matchWidthOrHeight`; higher `sortOrder`s draw above lower ones.
Canvas* AddOverlayCanvas(GameObject& root, glm::vec2 referenceResolution, float matchWidthOrHeight,
                         int sortOrder);

/// Gives `object` its rectangle: anchors, pivot, anchored position and size delta, in canvas units.
RectTransform* Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size);

/// Gives `object` a text that lets taps through to what lies under it.
Text* Label(GameObject& object, const std::string& text, float size, TextAnchor alignment, glm::vec4 color);

/// A filled button named `name` under `parent`, its label filling it, centred; the caller places it.
GameObject* MakeButton(Scene& scene, GameObject& parent, const char* name, const std::string& text,
                       glm::vec4 background, glm::vec4 textColor, float fontSize,
                       std::function<void()> onClick);

}  // namespace luvora
