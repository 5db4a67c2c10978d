// A picture or a plain coloured rectangle; filled images serve as bars.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace luvora {

/// How an image covers its rectangle.
enum class ImageType {
    Simple,  ///< "simple": the whole sprite stretched over the rectangle
    Filled,  ///< "filled": only the part given by fillAmount, along fillMethod
};

/// The direction a filled image grows in.
enum class FillMethod {
    Horizontal,  ///< "horizontal": from the left edge
    Vertical,    ///< "vertical": from the bottom edge
};

/// Draws `sprite` (or, without one, a rectangle of `color`) over the widget's rectangle.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  ///< may be none: a plain rectangle
    /// Pixels in memory drawn in place of `sprite` when set (a video player's picture); code only.
    std::shared_ptr<Texture> texture;
    ImageType imageType = ImageType::Simple;         ///< default "simple"
    FillMethod fillMethod = FillMethod::Horizontal;  ///< for "filled"; default "horizontal"

    /// Designer field "fillAmount": the drawn fraction of a filled image, 0..1, default 1.
    float fillAmount() const;
    /// Clamped into 0..1.
    void SetFillAmount(float value);

    struct Designer;  ///< designer-field access for the type registry (Image.cpp)

private:
    float fillAmount_ = 1.0f;
};

template <>
struct FieldCodec<ImageType> {
    static Status Read(const nlohmann::json& v, ImageType& out, LoadContext&);
};
template <>
struct FieldCodec<FillMethod> {
    static Status Read(const nlohmann::json& v, FillMethod& out, LoadContext&);
};

}  // namespace luvora
