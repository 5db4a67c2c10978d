// What the countdown bar shows beside its fill: the seconds left, the exclusive mark, assist.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <optional>

namespace luvora {

class GameObject;
class RectTransform;
class Text;

/// Dresses the level's time bar. The number shows the whole seconds left (rounded up, so "1"
/// until the very end); the mark stands where the bar's fill is when the exclusive limit of
/// playing time runs out (the fill shrinks to the left, so a fill still right of the mark can
/// win exclusively); the assist badge shows that the level runs in assist mode, which has no
/// exclusive win and so no mark. Each reference may be none.
class CountdownDisplay : public Component {
public:
    Ref<Text> SecondsText;             ///< the seconds left
    Ref<RectTransform> ExclusiveMark;  ///< a thin upright line on the bar
    Ref<GameObject> AssistMark;        ///< shown in assist mode only

    /// Where the mark stands along a bar of `limit` seconds: (limit - exclusive) / limit, or
    /// nothing when there is no exclusive win to show (assist, or a limit outside the bar).
    static std::optional<float> MarkFraction(float limit, float exclusive, bool assisted);

    void LateUpdate() override;

private:
    int shownSeconds_ = -1;  // the number on show, so the label changes once a second
};

}  // namespace luvora
