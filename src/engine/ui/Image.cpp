// A picture or a plain coloured rectangle; filled images serve as bars.
#include "engine/ui/Image.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/EnumNames.h"

#include <algorithm>

namespace luvora {

Status FieldCodec<ImageType>::Read(const nlohmann::json& v, ImageType& out, LoadContext&) {
    return ReadEnumName(v, out, {{ImageType::Simple, "simple"}, {ImageType::Filled, "filled"}});
}

Status FieldCodec<FillMethod>::Read(const nlohmann::json& v, FillMethod& out, LoadContext&) {
    return ReadEnumName(v, out, {{FillMethod::Horizontal, "horizontal"}, {FillMethod::Vertical, "vertical"}});
}

// A designer's out-of-range value is kept as written and clamped when read.
float Image::fillAmount() const {
    return std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Image::SetFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

struct Image::Designer {
    static constexpr auto kFillAmount = &Image::fillAmount_;
};

LUVORA_COMPONENT(Image) {
    type.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", Image::Designer::kFillAmount)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace luvora
