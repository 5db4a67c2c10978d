// Gathering the camera, light and visible meshes of the running scenes into a RenderFrame.
#include "engine/render/RenderFrame.h"

#include "engine/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <limits>

namespace luvora {

namespace {

/// Fits an orthographic shadow projection around the shadow casters, seen along `direction`.
glm::mat4 FitShadow(const std::vector<DrawItem>& items, glm::vec3 direction) {
    // The up vector must not be parallel to the view direction, or lookAtRH has no sideways axis
    // to build from. A light pointing straight down, (0, -1, 0), therefore uses z as up.
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), direction, up);
    // The bounds start inside out, so the first corner tested replaces both of them.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    for (const DrawItem& item : items) {
        if (!item.castShadows) continue;
        const glm::vec3 a = item.mesh->boundsMin, b = item.mesh->boundsMax;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` pick the low or high bound per axis: corner 5 gives b.x,
            // a.y, b.z. All eight are needed because rotation can make any of them the extreme
            // one.
            const glm::vec3 local((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            const glm::vec3 p = glm::vec3(lightView * item.model * glm::vec4(local, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            any = true;
        }
    }
    // With no casters the bounds are still inside out and would give a meaningless projection.
    if (!any) return glm::mat4(1.0f);
    // The constant part keeps the box from collapsing around flat casters. Casters spanning 10 by
    // 4 give a margin of 0.51; with z from -10 to -2, near is then 1.49 and far is 19.
    const float margin = 0.05f * std::max(hi.x - lo.x, hi.y - lo.y) + 0.01f;
    // Light space looks down -z: near is -hi.z, far is -lo.z; receivers below the casters
    // must fit too, so the far plane goes well past the deepest caster.
    const glm::mat4 projection = glm::ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin,
                                            -hi.z - margin, -lo.z + (hi.z - lo.z) + 1.0f);
    return projection * lightView;
}

}  // namespace

// The order matters: the camera position is needed for sorting, and the light direction and the
// opaque list for the shadow fit. With no engine the lists end up empty and hasCamera false, while
// the other fields keep their earlier values.
void RenderFrame::Collect(int width, int height) {
    opaque.clear();
    transparent.clear();
    hasCamera = false;
    if (!Engine::TryCurrent()) return;

    Camera* camera = Camera::main();
    if (camera) {
        hasCamera = true;
        view = camera->ViewMatrix();
        // A height of zero falls back to a square aspect instead of dividing by zero.
        projection = camera->ProjectionMatrix(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
        cameraPosition = camera->transform().position();
        clear = camera->clearFlags;
        backgroundColor = camera->backgroundColor;
        skyTopColor = camera->skyTopColor;
        skyHorizonColor = camera->skyHorizonColor;
    }

    if (Light* light = Light::main()) {
        lightDirection = glm::normalize(light->transform().forward());
        lightColor = light->color * light->intensity;
        ambientColor = light->ambientColor;
        shadows = light->shadows;
        shadowStrength = light->shadowStrength;
    } else {
        lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        lightColor = glm::vec3(0.8f);
        ambientColor = glm::vec3(0.35f);
        shadows = false;
        shadowStrength = 0.0f;
    }

    FindObjectsOfType(renderers);
    for (MeshRenderer* renderer : renderers) {
        if (!renderer->isActiveAndEnabled() || !renderer->mesh || renderer->mesh->indices.empty()) continue;
        DrawItem item{renderer->mesh, renderer->material, renderer->transform().localToWorldMatrix(),
                      renderer->castShadows, renderer->receiveShadows};
        // The alpha of the material's colour alone decides the list; a mesh without a material
        // counts as opaque.
        const bool blended = item.material && item.material->color.a < 0.999f;
        (blended ? transparent : opaque).push_back(item);
    }
    if (!transparent.empty()) {
        const glm::vec3 eye = cameraPosition;
        // Squared distances order the same as real ones without a square root: 5 units away (25)
        // goes before 3 (9). The distance is to the object's origin, the translation column of its
        // matrix, not to its nearest surface.
        std::sort(transparent.begin(), transparent.end(), [eye](const DrawItem& a, const DrawItem& b) {
            const glm::vec3 pa(a.model[3]), pb(b.model[3]);
            return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
        });
    }
    // Only opaque items shape the fit. Without shadows the matrix keeps its previous value.
    if (shadows) lightViewProjection = FitShadow(opaque, lightDirection);
}

}  // namespace luvora
