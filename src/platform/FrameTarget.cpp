// Framebuffer objects of the frame: multisampled drawing, resolve, blit and read-back.
#include "platform/FrameTarget.h"

#include "engine/Assert.h"

#include <algorithm>
#include <cstring>

namespace luvora::platform {

// Draws a frame into multisampled renderbuffers, resolves it into a single-sample texture, and
// copies that texture to the window or back to memory. Within a frame the order is Begin, drawing,
// Resolve, then BlitToWindow or ReadPixels, because the last two read only the resolved copy. All
// steps share size_, which Begin sets along with the buffers. The GL context must still be current
// when this object is destroyed.
FrameTarget::~FrameTarget() { Free(); }

void FrameTarget::Free() {
    if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
    if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveTexture_) glDeleteTextures(1, &resolveTexture_);
    // Zeroed names make a repeated call harmless, and Begin can store new ones without losing
    // track of live objects.
    drawFbo_ = colorRb_ = depthRb_ = resolveFbo_ = resolveTexture_ = 0;
}

void FrameTarget::Begin(glm::ivec2 size) {
    // A zero side, such as a 1280x0 drawable, becomes 1280x1. Since size_ starts at 0x0, the first
    // call always builds the buffers.
    size = glm::max(size, glm::ivec2(1));
    if (size != size_ || !drawFbo_) {
        Free();
        size_ = size;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // With a driver limit of 8, a request for 16 gives 8, and -1 gives 0, which is plain
        // single-sample storage. Colour and depth must use the same count or the framebuffer is
        // incomplete.
        const int samples = std::clamp(samples_, 0, static_cast<int>(maxSamples));
        glGenRenderbuffers(1, &colorRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glGenFramebuffers(1, &drawFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);

        glGenTextures(1, &resolveTexture_);
        glBindTexture(GL_TEXTURE_2D, resolveTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists, and GL's default minifying filter expects mipmaps, so a filter
        // without them is set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture_, 0);
    }
    // Runs even when nothing was rebuilt, because building, Resolve and BlitToWindow all leave
    // another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, size_.x, size_.y);
}

void FrameTarget::Resolve() {
    LUVORA_ASSERT(drawFbo_ && resolveFbo_, "resolving a frame that was never begun");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Resolving samples requires source and destination rectangles of equal size, so any scaling
    // waits for BlitToWindow. Depth is not copied.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::BlitToWindow(glm::ivec2 windowPixels) {
    LUVORA_ASSERT(resolveFbo_, "showing a frame that was never begun");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The source has one sample per pixel by now, so it may be stretched when the window's size
    // differs.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, windowPixels.x, windowPixels.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> FrameTarget::ReadPixels() const {
    // Before the first Begin size_ is 0x0, so the result is empty and GL is not touched.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y) * 4);
    if (pixels.empty()) return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    // Rows must be packed without padding: at width 3 a row is 12 bytes, and an alignment of 8
    // would space rows 16 apart and overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(size_.x) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 swap, then 1 and 3, and row 2
    // stays.
    for (int y = 0; y < size_.y / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(size_.y - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
    return pixels;
}

}  // namespace luvora::platform
