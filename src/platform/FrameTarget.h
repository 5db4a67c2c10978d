// The picture a frame is drawn into: a multisampled buffer resolved into a readable one.
#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace luvora::platform {

/// Scene and UI draw into the multisampled buffer; Resolve makes the plain copy that goes to
/// the window and to screenshots. Both follow the drawable size.
class FrameTarget {
public:
    explicit FrameTarget(int samples = 4) : samples_(samples) {}
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Makes the buffers `size` pixels (no work when unchanged) and binds the drawing one.
    void Begin(glm::ivec2 size);
    /// Resolves the samples into the readable copy.
    void Resolve();
    /// Copies the resolved picture to the window's framebuffer.
    void BlitToWindow(glm::ivec2 windowPixels);
    /// The resolved picture as RGBA rows from the top.
    std::vector<std::uint8_t> ReadPixels() const;
    glm::ivec2 size() const { return size_; }

private:
    void Free();
    int samples_;
    glm::ivec2 size_{0};
    GLuint drawFbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    GLuint resolveFbo_ = 0, resolveTexture_ = 0;
};

}  // namespace luvora::platform
