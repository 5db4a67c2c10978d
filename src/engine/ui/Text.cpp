// A text label: what it says, how large, which colour, where in its rectangle.
#include "engine/ui/Text.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/EnumNames.h"

namespace luvora {

// Connects the label to scene documents: the reader turns nine alignment names into TextAnchor
// values, and the registration binds document keys and one operation to the label's members.
Status FieldCodec<TextAnchor>::Read(const nlohmann::json& v, TextAnchor& out, LoadContext&) {
    // These spellings are what documents contain, so renaming one makes documents that use it stop
    // matching.
    return ReadEnumName(v, out,
                        {{TextAnchor::UpperLeft, "upperLeft"},
                         {TextAnchor::UpperCenter, "upperCenter"},
                         {TextAnchor::UpperRight, "upperRight"},
                         {TextAnchor::MiddleLeft, "middleLeft"},
                         {TextAnchor::MiddleCenter, "middleCenter"},
                         {TextAnchor::MiddleRight, "middleRight"},
                         {TextAnchor::LowerLeft, "lowerLeft"},
                         {TextAnchor::LowerCenter, "lowerCenter"},
                         {TextAnchor::LowerRight, "lowerRight"}});
}

LUVORA_COMPONENT(Text) {
    // color and raycastTarget are not declared in Text but inherited, so they are shared with
    // other graphics.
    type.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("alignment", &Text::alignment)
        .Operation("SetText", &Text::SetText);
}

}  // namespace luvora
