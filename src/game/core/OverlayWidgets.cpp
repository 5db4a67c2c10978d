// Canvas, rectangles, labels and buttons for the overlays built in code.
#include "game/core/OverlayWidgets.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace luvora {

// Builds overlay parts by adding components to objects and filling in their fields. An overlay
// starts with AddOverlayCanvas on its root; Place and Label then dress single objects, and
// MakeButton combines both for the child that carries its text. The returned pointers let the
// caller adjust a part further.
Canvas* AddOverlayCanvas(GameObject& root, glm::vec2 referenceResolution, float matchWidthOrHeight,
                         int sortOrder) {
    auto* canvas = root.AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    canvas->matchWidthOrHeight = matchWidthOrHeight;
    canvas->sortOrder = sortOrder;
    return canvas;
}

RectTransform* Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 position, glm::vec2 size) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Text* Label(GameObject& object, const std::string& text, float size, TextAnchor alignment, glm::vec4 color) {
    auto* label = object.AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    // MakeButton stretches its text over the whole button, so a text that caught taps would keep
    // them from the image below.
    label->raycastTarget = false;
    return label;
}

// The button object itself gets no rectangle here, so the caller still has to call Place on the
// returned object.
GameObject* MakeButton(Scene& scene, GameObject& parent, const char* name, const std::string& text,
                       glm::vec4 background, glm::vec4 textColor, float fontSize,
                       std::function<void()> onClick) {
    GameObject* object = scene.CreateObject(name, &parent);
    auto* image = object->AddComponent<Image>();
    image->color = background;
    auto* button = object->AddComponent<Button>();
    button->targetGraphic = image;
    button->onClick.Subscribe(std::move(onClick));
    GameObject* label = scene.CreateObject("Label", object);
    // Anchors at opposite corners with a size delta of zero make the label follow its parent: on a
    // button of 200 x 60 it is 200 x 60 too.
    Place(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(*label, text, fontSize, TextAnchor::MiddleCenter, textColor);
    return object;
}

}  // namespace luvora
