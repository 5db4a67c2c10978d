// A compound collider: several boxes as one shape (wall pieces, platforms).
#pragma once

#include "physics/Collider.h"

#include <vector>

namespace luvora {

/// One box of a compound, in the object's frame.
struct CompoundBox {
    glm::vec3 center{0.0f};       ///< m
    glm::vec3 size{1.0f};         ///< m, full edge lengths
    glm::vec3 eulerAngles{0.0f};  ///< degrees, the engine's Euler order
};

/// Boxes that collide as one collider: one contact report however many boxes a ball touches.
class CompoundCollider : public Collider {
public:
    std::vector<CompoundBox> boxes;  ///< none by default

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
};

/// Scene documents write a box as {"center": [x, y, z], "size": [...], "eulerAngles": [...]}.
template <>
struct FieldCodec<CompoundBox> {
    static Status Read(const nlohmann::json& v, CompoundBox& out, LoadContext& c) {
        if (!v.is_object()) return detail::Expected("an object with center, size and eulerAngles");
        for (auto [key, field] : {std::pair{"center", &out.center}, std::pair{"size", &out.size},
                                  std::pair{"eulerAngles", &out.eulerAngles}}) {
            if (!v.contains(key)) continue;
            if (Status s = FieldCodec<glm::vec3>::Read(v[key], *field, c); !s)
                return Status::Failure(std::string(key) + ": " + s.Reason());
        }
        return Status::Ok();
    }
};

}  // namespace luvora
