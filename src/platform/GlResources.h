// GPU copies of meshes and textures, made on first use and dropped when the asset goes away.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

namespace luvora::platform {

/// Vertex arrays of meshes and GL textures of Texture assets. Entries whose asset was freed
/// (or whose address now holds another asset) are replaced; Sweep frees the unused ones.
class GlResources {
public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    const GpuMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh);
    /// The GL texture of `texture`, re-uploaded when its revision changed; white for nullptr.
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    GLuint white() const { return white_; }
    /// Frees GPU copies whose assets no longer exist; call once a frame.
    void Sweep();

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> owner;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        std::uint64_t revision = 0;
    };
    static void Upload(GLuint id, const Texture& texture);
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
};

}  // namespace luvora::platform
