// A picture in memory (RGBA, 8 bits a channel) that materials and UI images draw with.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace luvora {

/// Pixels of a texture, rows from the top. The renderer uploads it on first use and again
/// whenever `revision` changes, which is how a video player or a generator updates a picture.
struct Texture {
    std::string name;                 ///< file or pattern it came from, for messages
    int width = 0;                    ///< pixels
    int height = 0;                   ///< pixels
    std::vector<std::uint8_t> pixels; ///< width * height * 4 bytes, RGBA, top row first
    bool repeat = true;               ///< wrap (true) or clamp at the edges
    bool smooth = true;               ///< linear filtering with mipmaps (false: nearest)
    std::uint64_t revision = 1;       ///< bump after changing `pixels` so the GPU copy follows

    /// Call after writing `pixels`.
    void MarkChanged() { ++revision; }
    /// The colour of one pixel (0..1), for tests and tools.
    glm::vec4 PixelAt(int x, int y) const;

    /// A width x height texture of one colour.
    static std::shared_ptr<Texture> Solid(glm::vec4 color, int width = 1, int height = 1);
    /// The magenta and black checker shown in place of a picture that could not be loaded.
    static std::shared_ptr<Texture> Missing(std::string name);
};

}  // namespace luvora
